#include "game/camera/touch_control.h"

#include "camera_fixture.h"
#include "engine/math/quaternion.h"
#include "engine/ui/slider.h"
#include "game/camera/slider_zoom_in.h"

using engine::Quaternion;
using engine::Vector2;

namespace {

class TouchControlTest : public CameraTest {
protected:
    // Builds the build screen's pieces on a screen of the given size; withArea false leaves
    // the touch area unset.
    void Build(int width, int height, bool withArea = true) {
        Open(width, height);
        pivot_ = &engine::GameObject::Create("Pivot");
        pivot_->transform().SetEulerAngles({10.0f, 50.0f, 0.0f});
        engine::GameObject& sliderObject = engine::GameObject::Create("Zoom", &canvas_->transform());
        slider_ = &sliderObject.AddComponent<engine::ui::Slider>();
        slider_->SetMaxValue(89.0f);
        zoom_ = &sliderObject.AddComponent<SliderZoomIn>();
        engine::GameObject& panel = Panel();
        control_ = &panel.AddComponent<TouchControl>();
        control_->cameraOrigin = pivot_;
        control_->sliderzoom = zoom_;
        if (withArea) control_->rectArea = panel.GetComponent<engine::ui::RectTransform>();
        Frame();
    }

    void ExpectPivot(float x, float y) {
        EXPECT_NEAR(control_->rotEuler.x, x, 1e-3f);
        EXPECT_NEAR(control_->rotEuler.y, y, 1e-3f);
        EXPECT_TRUE(Quaternion::Approx(pivot_->transform().rotation(), Quaternion::Euler(x, y, 0.0f), 1e-4f))
            << pivot_->transform().eulerAngles();
    }

    // Nothing turned: the pivot keeps the pose the scene gave it.
    void ExpectUnturned() {
        EXPECT_EQ(control_->rotEuler, engine::Vector3::zero());
        EXPECT_TRUE(Quaternion::Approx(pivot_->transform().rotation(), Quaternion::Euler(10.0f, 50.0f, 0.0f), 1e-5f));
    }

    // Keeps the fingers at these points, reported as moving, for frames frames.
    void HoldBoth(Vector2 first, Vector2 second, int frames) {
        for (int i = 0; i < frames; ++i) {
            Move(0, first);
            Move(1, second);
            Frame();
        }
    }

    engine::GameObject* pivot_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
    SliderZoomIn* zoom_ = nullptr;
    TouchControl* control_ = nullptr;
};

// A finger held 100 pixels left of and below where it went down, for 5 frames: 0.4 degrees
// per frame of yaw and pitch on a 1080-pixel-high screen, scaled by 1080 / height.
struct GainCase {
    int height;
    float speed;
};

class TouchControlGain : public TouchControlTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(TouchControlGain, TurnDependsOnScreenHeight) {
    const GainCase& c = GetParam();
    Build(1080, c.height);
    EXPECT_FLOAT_EQ(control_->speed, c.speed);
    ExpectUnturned();
    Down(0, {200.0f, 600.0f});
    Frame();
    EXPECT_TRUE(control_->inRect);
    // The turn starts from zero, not from the pivot's own angles.
    Hold(0, {100.0f, 500.0f}, 5);
    ExpectPivot(2.0f * c.speed, -2.0f * c.speed);
}

INSTANTIATE_TEST_SUITE_P(Heights, TouchControlGain,
                         ::testing::Values(GainCase{1080, 1.0f}, GainCase{2160, 0.5f}, GainCase{1920, 0.5625f}),
                         [](const auto& info) { return "Height" + std::to_string(info.param.height); });

TEST_F(TouchControlTest, PitchStopsAtItsLimits) {
    Build(1080, 1080);
    Down(0, {200.0f, 600.0f});
    Frame();
    Hold(0, {200.0f, 100.0f}, 30);  // 2 degrees a frame
    ExpectPivot(35.0f, 0.0f);
    Hold(0, {200.0f, 1000.0f}, 60);  // -1.6 degrees a frame
    ExpectPivot(-45.0f, 0.0f);
}

TEST_F(TouchControlTest, AFingerDownOutsideTheAreaNeverTurns) {
    Build(1080, 1080);
    Down(0, {800.0f, 600.0f});
    Frame();
    EXPECT_FALSE(control_->inRect);
    Hold(0, {300.0f, 500.0f}, 5);
    ExpectUnturned();
}

TEST_F(TouchControlTest, AFingerDownInsideKeepsTurningOutsideUntilLifted) {
    Build(1080, 1080);
    Down(0, {500.0f, 600.0f});
    Frame();
    Hold(0, {700.0f, 600.0f}, 5);  // 200 px right of the start: +0.8 degrees of yaw a frame
    ExpectPivot(0.0f, 4.0f);
    Up(0, {700.0f, 600.0f});
    Frame();
    EXPECT_FALSE(control_->inRect);
    Frame();
    ExpectPivot(0.0f, 4.0f);
}

struct ZoomCase {
    const char* name;
    float startFov;
    Vector2 first;
    Vector2 secondDown;
    Vector2 secondHeld;
    int frames;
    float fov;
};

class TouchControlZoom : public TouchControlTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(TouchControlZoom, ZoomsByTheSpreadSinceTheFingersWentDown) {
    const ZoomCase& c = GetParam();
    Build(1080, 1080);
    camera_->fieldOfView = c.startFov;
    control_->zoomDistance = c.startFov;
    Down(0, c.first);
    Down(1, c.secondDown);
    Frame();
    ASSERT_TRUE(control_->isZoom);
    HoldBoth(c.first, c.secondHeld, c.frames);
    EXPECT_NEAR(camera_->fieldOfView, c.fov, 1e-4f);
    EXPECT_NEAR(control_->zoomDistance, c.fov, 1e-4f);
    EXPECT_NEAR(slider_->value(), std::min(90.0f - c.fov, 89.0f), 1e-4f);
    ExpectUnturned();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchControlZoom,
    ::testing::Values(
        // 100 px wider than at the start: 0.05 degrees narrower every frame.
        ZoomCase{"spread", 60.0f, {100.0f, 500.0f}, {300.0f, 500.0f}, {400.0f, 500.0f}, 10, 59.5f},
        ZoomCase{"close", 60.0f, {100.0f, 500.0f}, {300.0f, 500.0f}, {200.0f, 500.0f}, 10, 60.5f},
        ZoomCase{"stops_at_1", 1.2f, {20.0f, 500.0f}, {120.0f, 500.0f}, {1060.0f, 500.0f}, 3, 1.0f},
        ZoomCase{"stops_at_90", 89.8f, {20.0f, 500.0f}, {520.0f, 500.0f}, {20.0f, 500.0f}, 3, 90.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchControlTest, WithoutAnAreaEveryFingerCountsAndASecondOneZooms) {
    Build(1080, 1080, false);
    Down(0, {900.0f, 500.0f});
    Frame();
    Hold(0, {900.0f, 400.0f}, 2);
    ExpectPivot(0.8f, 0.0f);
    Down(1, {700.0f, 500.0f});
    Frame();
    EXPECT_TRUE(control_->isZoom);
    HoldBoth({900.0f, 400.0f}, {700.0f, 400.0f}, 4);  // 223.6 -> 200 px: wider
    EXPECT_GT(camera_->fieldOfView, 60.0f);
    ExpectPivot(0.8f, 0.0f);
}

TEST_F(TouchControlTest, SpreadTwoFingersThenLiftOneDoesNotSpinThePivot) {
    Build(1080, 1080);
    Down(0, {100.0f, 500.0f});
    Down(1, {300.0f, 500.0f});
    Frame();
    HoldBoth({100.0f, 500.0f}, {400.0f, 500.0f}, 2);
    Up(1, {400.0f, 500.0f});
    Frame();
    Frame();
    EXPECT_FALSE(control_->isZoom);
    // The start records went with the second finger: the first one, still moving, has no
    // start to measure a turn from.
    Hold(0, {150.0f, 450.0f}, 3);
    ExpectUnturned();
}

// The search for the first finger runs every frame: with a touch area, a second finger that
// goes down in a later frame becomes the turning finger instead of starting a zoom.
TEST_F(TouchControlTest, ASecondFingerDownLaterTakesOverTheTurn) {
    Build(1080, 1080);
    Down(0, {100.0f, 500.0f});
    Frame();
    Down(1, {300.0f, 500.0f});
    Frame();
    EXPECT_EQ(control_->minTouchIndex, 1);
    EXPECT_FALSE(control_->isZoom);
    HoldBoth({100.0f, 500.0f}, {300.0f, 400.0f}, 3);
    ExpectPivot(1.2f, 0.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
}

}  // namespace
