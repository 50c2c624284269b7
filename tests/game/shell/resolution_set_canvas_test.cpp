#include "game/shell/resolution_set_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "tests/game/shell/shell_fixture.h"

using namespace engine;

namespace {

using ResolutionSetCanvasTest = ShellTest;

TEST_F(ResolutionSetCanvasTest, ScreenShapePicksCropOrExpand) {
    const struct {
        int width, height;
        ui::ScreenMatchMode mode;
    } cases[] = {
        {1920, 1080, ui::ScreenMatchMode::Shrink},  // 1.78
        {2340, 1080, ui::ScreenMatchMode::Expand},  // 2.17
        {1080, 1920, ui::ScreenMatchMode::Shrink},  // portrait
        {1799, 1000, ui::ScreenMatchMode::Shrink},
        {1800, 1000, ui::ScreenMatchMode::Expand},  // exactly 1.8
    };
    for (const auto& test : cases) {
        Screen::SetSize(test.width, test.height);
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
        scaler.referenceResolution = {1920, 1080};
        canvas.AddComponent<ResolutionSetCanvas>();
        engine().Step(0.02f);
        EXPECT_EQ(scaler.matchMode, test.mode) << test.width << "x" << test.height;
        Destroy(&canvas);
        engine().Step(0.02f);
    }
}

TEST_F(ResolutionSetCanvasTest, WideScreenKeepsTheWholeLayoutOnScreen) {
    Screen::SetSize(2340, 1080);
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    canvas.AddComponent<ResolutionSetCanvas>();
    engine().Step(0.02f);
    // The canvas is at least the reference size in both directions.
    EXPECT_GE(2340.0f / scaler.scaleFactor(), 1920.0f);
    EXPECT_GE(1080.0f / scaler.scaleFactor(), 1080.0f);
}

}  // namespace
