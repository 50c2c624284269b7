#include "game/camera/control_camera_race.h"

#include "camera_fixture.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"

using engine::Quaternion;
using engine::Vector2;

namespace {

class ControlCameraRaceTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        rig_ = &engine::GameObject::Create("CameraFollow");
        control_ = &Panel().AddComponent<ControlCameraRace>();
        control_->objectRotate = rig_;
        Frame();
    }

    void ExpectRig(float x, float y) {
        EXPECT_NEAR(control_->rotX, x, 1e-3f);
        EXPECT_NEAR(control_->rotY, y, 1e-3f);
        EXPECT_TRUE(Quaternion::Approx(rig_->transform().rotation(), Quaternion::Euler(x, y, 0.0f), 1e-4f));
    }

    engine::GameObject* rig_ = nullptr;
    ControlCameraRace* control_ = nullptr;
};

// Frames of 1/60 s with Speed 0.5 and dir -1: 1/120 degree per pixel of offset each frame.
// A finger 120 px below its start raises rotX by 1 a frame, 120 px right raises rotY by 1.
TEST_F(ControlCameraRaceTest, TurnsByOffsetTimesUnscaledFrameTimeEvenWhilePaused) {
    engine::Time::SetTimeScale(0.0f);
    Down(0, {300.0f, 1000.0f});
    Frame();
    Hold(0, {420.0f, 880.0f}, 6);
    ExpectRig(6.0f, 6.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
}

TEST_F(ControlCameraRaceTest, PitchStopsAtMinus50And35) {
    Down(0, {300.0f, 1000.0f});
    Frame();
    Hold(0, {300.0f, 400.0f}, 20);  // +5 a frame
    ExpectRig(35.0f, 0.0f);
    Hold(0, {300.0f, 1600.0f}, 40);  // -5 a frame
    ExpectRig(-50.0f, 0.0f);
}

TEST_F(ControlCameraRaceTest, TwoFingersZoomAndNeverTurn) {
    Down(0, {100.0f, 1000.0f});
    Down(1, {400.0f, 1000.0f});
    Frame();
    Move(0, {80.0f, 1000.0f});
    Move(1, {420.0f, 1000.0f});
    Frame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 58.0f);
    Move(0, {100.0f, 1000.0f});
    Move(1, {400.0f, 1000.0f});
    Frame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
    ExpectRig(0.0f, 0.0f);
}

TEST_F(ControlCameraRaceTest, ZoomIsClampedOnTheCameraNotInTheGesture) {
    // Closing two fingers by 360 px widens by 18 degrees; twice gives 96 on the gesture.
    for (int pinch = 0; pinch < 2; ++pinch) {
        Down(0, {100.0f, 1000.0f});
        Down(1, {500.0f, 1000.0f});
        Frame();
        Move(0, {280.0f, 1000.0f});
        Move(1, {320.0f, 1000.0f});
        Frame();
        Up(0, {280.0f, 1000.0f});
        Up(1, {320.0f, 1000.0f});
        Frame(2);
    }
    EXPECT_FLOAT_EQ(control_->currentZoom, 96.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 90.0f);
    // Spreading them a little narrows the gesture's zoom, but not yet the camera's.
    Down(0, {100.0f, 1000.0f});
    Down(1, {500.0f, 1000.0f});
    Frame();
    Move(0, {90.0f, 1000.0f});
    Move(1, {510.0f, 1000.0f});
    Frame();
    EXPECT_FLOAT_EQ(control_->currentZoom, 95.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 90.0f);
}

TEST_F(ControlCameraRaceTest, OneFingerNeverZooms) {
    Down(0, {300.0f, 1000.0f});
    Frame();
    Hold(0, {400.0f, 700.0f}, 5);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
}

// Three fingers: the first one turns, once per frame however many touch.
TEST_F(ControlCameraRaceTest, ThreeFingersTurnOncePerFrame) {
    Down(0, {300.0f, 1000.0f});
    Down(1, {100.0f, 200.0f});
    Down(2, {200.0f, 200.0f});
    Frame();
    for (int i = 0; i < 6; ++i) {
        Move(0, {300.0f, 880.0f});
        Move(1, {100.0f, 210.0f});
        Move(2, {200.0f, 190.0f});
        Frame();
    }
    ExpectRig(6.0f, 0.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
}

TEST_F(ControlCameraRaceTest, APointerOutsideThePanelDoesNothing) {
    camera_->fieldOfView = 120.0f;
    Down(0, {800.0f, 1000.0f});
    Frame();
    Hold(0, {800.0f, 700.0f}, 5);
    ExpectRig(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 120.0f);
}

}  // namespace
