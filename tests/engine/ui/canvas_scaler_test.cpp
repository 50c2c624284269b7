#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct ScalerCase {
    Vector2 screen;
    Vector2 reference;
    ScreenMatchMode mode;
    float match;
    float expected;
};

TEST(CanvasScalerTest, FactorTable) {
    const ScalerCase cases[] = {
        // Landscape phones against a 1920 x 1080 layout.
        {{1920, 1080}, {1920, 1080}, ScreenMatchMode::Shrink, 0, 1.0f},
        {{1920, 1080}, {1920, 1080}, ScreenMatchMode::Expand, 0, 1.0f},
        // A wide phone: the width ratio is 1.21875, the height ratio 1.
        {{2340, 1080}, {1920, 1080}, ScreenMatchMode::Expand, 0, 1.0f},
        {{2340, 1080}, {1920, 1080}, ScreenMatchMode::Shrink, 0, 1.21875f},
        // A smaller screen of the same shape.
        {{960, 540}, {1920, 1080}, ScreenMatchMode::Shrink, 0, 0.5f},
        // A 4:3 tablet: width ratio 1024/1920, height ratio 768/1080.
        {{1024, 768}, {1920, 1080}, ScreenMatchMode::Expand, 0, 1024.0f / 1920.0f},
        {{1024, 768}, {1920, 1080}, ScreenMatchMode::Shrink, 0, 768.0f / 1080.0f},
        // Match width, height, and half way in log space: sqrt(2 * 0.5) = 1.
        {{2000, 500}, {1000, 1000}, ScreenMatchMode::MatchWidthOrHeight, 0, 2.0f},
        {{2000, 500}, {1000, 1000}, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f},
        {{2000, 500}, {1000, 1000}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {{4000, 1000}, {1000, 1000}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2.0f},
        // Match values outside 0..1 are held to the ends.
        {{2000, 500}, {1000, 1000}, ScreenMatchMode::MatchWidthOrHeight, 3, 0.5f},
        // No reference size: one pixel per unit instead of infinity.
        {{1920, 1080}, {0, 0}, ScreenMatchMode::Shrink, 0, 1.0f},
    };
    for (const ScalerCase& c : cases) {
        EXPECT_FLOAT_EQ(CanvasScaler::ScaleFactorFor(c.screen, c.reference, c.mode, c.match), c.expected)
            << "screen " << c.screen << " reference " << c.reference << " mode " << static_cast<int>(c.mode) << " match " << c.match;
    }
}

using CanvasScalerScreenTest = UiFixture;

TEST_F(CanvasScalerScreenTest, CropKeepsTheCanvasWithinTheReferenceAndExpandCoversIt) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    for (const Vector2 screen : {Vector2{1920, 1080}, Vector2{2340, 1080}}) {
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        scaler.matchMode = ScreenMatchMode::Shrink;
        Vector2 units = canvas->rect().size() / canvas->scaleFactor();
        EXPECT_LE(units.x, 1920.0f + 1e-3f) << screen;
        EXPECT_LE(units.y, 1080.0f + 1e-3f) << screen;
        scaler.matchMode = ScreenMatchMode::Expand;
        units = canvas->rect().size() / canvas->scaleFactor();
        EXPECT_GE(units.x, 1920.0f - 1e-3f) << screen;
        EXPECT_GE(units.y, 1080.0f - 1e-3f) << screen;
    }
    // On the wide screen, cropping keeps the full width of the layout and cuts its height.
    Screen::SetSize(2340, 1080);
    scaler.matchMode = ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(canvas->rect().width / canvas->scaleFactor(), 1920.0f);
    EXPECT_LT(canvas->rect().height / canvas->scaleFactor(), 1080.0f);
    // A switched-off scaler leaves one pixel per unit.
    scaler.SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

}  // namespace
