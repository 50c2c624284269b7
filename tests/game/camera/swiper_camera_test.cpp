#include "game/camera/swiper_camera.h"

#include "camera_fixture.h"
#include "engine/math/quaternion.h"
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/camera/slider_zoom_in.h"

using engine::Quaternion;
using engine::Vector2;

namespace {

class SwiperCameraTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        pivot_ = &engine::GameObject::Create("Pivot");
        pivot_->transform().SetEulerAngles({20.0f, 30.0f, 0.0f});
        engine::GameObject& sliderObject = engine::GameObject::Create("Zoom", &canvas_->transform());
        slider_ = &sliderObject.AddComponent<engine::ui::Slider>();
        slider_->SetMaxValue(85.0f);
        zoom_ = &sliderObject.AddComponent<SliderZoomIn>();
        swiper_ = &Panel().AddComponent<SwiperCamera>();
        swiper_->objectRotate = pivot_;
        swiper_->sliderzoom = zoom_;
        Frame();
        // Most cases check the rate itself; those about the dead zone put it back.
        startDeadZone_ = swiper_->deadZone;
        swiper_->deadZone = 0.0f;
    }

    void ExpectPivot(float x, float y) {
        EXPECT_NEAR(swiper_->rotX, x, 1e-3f);
        EXPECT_NEAR(swiper_->rotY, y, 1e-3f);
        EXPECT_TRUE(Quaternion::Approx(pivot_->transform().rotation(), Quaternion::Euler(x, y, 0.0f), 1e-4f))
            << pivot_->transform().eulerAngles();
    }

    engine::GameObject* pivot_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
    SliderZoomIn* zoom_ = nullptr;
    SwiperCamera* swiper_ = nullptr;
    float startDeadZone_ = 0.0f;
};

TEST_F(SwiperCameraTest, StartsFromThePivotsAngles) {
    EXPECT_NEAR(swiper_->rotX, 20.0f, 1e-4f);
    EXPECT_NEAR(swiper_->rotY, 30.0f, 1e-4f);
}

// With Speed 0.5 and dir -1 every frame turns by 0.01 degrees per pixel of offset from where
// the finger went down.
struct TurnCase {
    const char* name;
    Vector2 offset;
    int frames;
    float rotX;
    float rotY;
};

class SwiperTurn : public SwiperCameraTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(SwiperTurn, TurnsEachFrameByTheOffsetAndClampsPitch) {
    const TurnCase& c = GetParam();
    const Vector2 start{200.0f, 1000.0f};
    Down(0, start);
    Frame();
    ExpectPivot(20.0f, 30.0f);
    Hold(0, start + c.offset, c.frames);
    ExpectPivot(c.rotX, c.rotY);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwiperTurn,
                         ::testing::Values(TurnCase{"below", {0.0f, -100.0f}, 5, 25.0f, 30.0f},
                                           TurnCase{"above", {0.0f, 100.0f}, 5, 15.0f, 30.0f},
                                           TurnCase{"right", {100.0f, 0.0f}, 4, 20.0f, 34.0f},
                                           TurnCase{"left", {-50.0f, 0.0f}, 4, 20.0f, 28.0f},
                                           TurnCase{"pitch_stops_at_35", {0.0f, -400.0f}, 40, 35.0f, 30.0f},
                                           TurnCase{"pitch_stops_at_minus_45", {0.0f, 500.0f}, 40, -45.0f, 30.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwiperCameraTest, TheDeadZoneIsTwelvePixelsOnAPhoneScreen) { EXPECT_FLOAT_EQ(startDeadZone_, 12.0f); }

// A finger that only wiggles turns nothing at any frame rate, and a held offset turns the
// view by the same angle per second whatever the frame rate.
TEST_F(SwiperCameraTest, AWiggleTurnsNothingAndAHoldTurnsAlikeAtAnyFrameRate) {
    swiper_->deadZone = startDeadZone_;
    const Vector2 start{200.0f, 1000.0f};
    for (const float fps : {30.0f, 60.0f, 240.0f, 1000.0f}) {
        swiper_->rotX = 20.0f;
        swiper_->rotY = 30.0f;
        Down(0, start);
        engine_->Step(1.0f / fps);
        const int frames = static_cast<int>(fps);
        for (int i = 0; i < frames; ++i) {
            Move(0, start + Vector2(i % 2 == 0 ? 5.0f : -5.0f, i % 3 == 0 ? 3.0f : -3.0f));
            engine_->Step(1.0f / fps);
        }
        EXPECT_LT(std::abs(swiper_->rotY - 30.0f), 5.0f) << fps;
        EXPECT_LT(std::abs(swiper_->rotX - 20.0f), 5.0f) << fps;
        // One second 112 pixels to the right: 100 pixels beyond the dead zone, 1 degree a
        // sixtieth of a second.
        for (int i = 0; i < frames; ++i) {
            Move(0, start + Vector2(112.0f, 0.0f));
            engine_->Step(1.0f / fps);
        }
        EXPECT_NEAR(swiper_->rotY, 30.0f + 60.0f, 0.5f) << fps;
        Up(0, start);
        engine_->Step(1.0f / fps);
    }
}

// A drag that starts on a control above the panel belongs to that control.
TEST_F(SwiperCameraTest, ADragStartingOnAControlAboveThePanelNeverTurns) {
    engine::GameObject& stick = engine::GameObject::Create("Stick", &canvas_->transform());
    auto& rect = stick.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
    rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = {100.0f, 800.0f};
    rect.sizeDelta = {300.0f, 300.0f};
    stick.AddComponent<engine::ui::Image>();
    swiper_->deadZone = startDeadZone_;
    Down(0, {200.0f, 900.0f});
    Frame();
    Hold(0, {200.0f, 1500.0f}, 10);
    Hold(0, {450.0f, 1500.0f}, 10);
    ExpectPivot(20.0f, 30.0f);
    Up(0, {450.0f, 1500.0f});
    Frame();
    // A finger down beside it, on the panel, turns.
    Down(0, {450.0f, 1500.0f});
    Frame();
    Hold(0, {350.0f, 1500.0f}, 2);
    ExpectPivot(20.0f, 30.0f - 2.0f * 0.88f);
}

TEST_F(SwiperCameraTest, AFingerThatLeavesThePanelStopsTurningAtOnce) {
    Down(0, {200.0f, 1000.0f});
    Frame();
    Hold(0, {200.0f, 900.0f}, 3);
    ExpectPivot(23.0f, 30.0f);
    Hold(0, {600.0f, 900.0f}, 3);
    ExpectPivot(23.0f, 30.0f);
}

TEST_F(SwiperCameraTest, AFingerThatWentDownOutsideDoesNotTurnWhenItComesIn) {
    Down(0, {700.0f, 1000.0f});
    Frame();
    Hold(0, {300.0f, 900.0f}, 3);
    ExpectPivot(20.0f, 30.0f);
}

struct PinchCase {
    const char* name;
    float startFov;
    Vector2 firstMove;
    Vector2 secondMove;
    float fov;
};

class SwiperPinch : public SwiperCameraTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(SwiperPinch, FollowsTheFingersRelativeMovement) {
    const PinchCase& c = GetParam();
    camera_->fieldOfView = c.startFov;
    const Vector2 first{100.0f, 1000.0f};
    const Vector2 second{400.0f, 1000.0f};
    Down(0, first);
    Down(1, second);
    Frame();
    ASSERT_TRUE(swiper_->isZoom);
    Move(0, first + c.firstMove);
    Move(1, second + c.secondMove);
    Frame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, c.fov);
    EXPECT_FLOAT_EQ(slider_->value(), std::min(90.0f - c.fov, 85.0f));
    ExpectPivot(20.0f, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwiperPinch,
                         ::testing::Values(PinchCase{"spread_narrows", 60.0f, {-10.0f, 0.0f}, {10.0f, 0.0f}, 59.0f},
                                           PinchCase{"close_widens", 60.0f, {10.0f, 0.0f}, {-10.0f, 0.0f}, 61.0f},
                                           PinchCase{"diagonal", 60.0f, {-30.0f, 0.0f}, {0.0f, 40.0f}, 57.5f},
                                           PinchCase{"same_move_no_zoom", 60.0f, {25.0f, 5.0f}, {25.0f, 5.0f}, 60.0f},
                                           PinchCase{"stops_at_5", 6.0f, {-40.0f, 0.0f}, {40.0f, 0.0f}, 5.0f},
                                           PinchCase{"stops_at_90", 88.0f, {40.0f, 0.0f}, {-40.0f, 0.0f}, 90.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwiperCameraTest, ASecondFingerDownOutsideThePanelDoesNotZoom) {
    Down(0, {100.0f, 1000.0f});
    Down(1, {800.0f, 1000.0f});
    Frame();
    EXPECT_FALSE(swiper_->isZoom);
    Move(0, {90.0f, 1000.0f});
    Move(1, {900.0f, 1000.0f});
    Frame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
    // The first finger still turns.
    ExpectPivot(20.0f, 29.9f);
}

TEST_F(SwiperCameraTest, ASecondFingerDownLaterWhileTheFirstIsInsideZooms) {
    Down(0, {100.0f, 1000.0f});
    Frame();
    Hold(0, {100.0f, 1000.0f}, 2);
    Down(1, {400.0f, 1000.0f});
    Frame();
    EXPECT_TRUE(swiper_->isZoom);
    Move(0, {90.0f, 1000.0f});
    Move(1, {410.0f, 1000.0f});
    Frame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 59.0f);
    ExpectPivot(20.0f, 30.0f);
}

}  // namespace
