#include "game/camera/rotate_object_view.h"

#include "camera_fixture.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"

using engine::Quaternion;

namespace {

class RotateObjectViewTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        shown_ = &engine::GameObject::Create("Car");
        shown_->transform().SetEulerAngles({10.0f, 40.0f, 0.0f});
        view_ = &Panel().AddComponent<RotateObjectView>();
        view_->objectRotate = shown_;
        Frame();
    }

    void ExpectObject(float x, float y) {
        EXPECT_NEAR(view_->rotX, x, 1e-3f);
        EXPECT_NEAR(view_->rotY, y, 1e-3f);
        EXPECT_TRUE(Quaternion::Approx(shown_->transform().rotation(), Quaternion::Euler(x, y, 0.0f), 1e-4f));
    }

    engine::GameObject* shown_ = nullptr;
    RotateObjectView* view_ = nullptr;
};

// 1/60 s frames, Speed 0.5, dir -1: 1/120 degree per pixel of offset each frame; the
// horizontal turn goes the other way round than on the race camera's panel.
TEST_F(RotateObjectViewTest, TurnsFromItsOwnAnglesWithNoPitchLimit) {
    EXPECT_NEAR(view_->rotX, 10.0f, 1e-4f);
    EXPECT_NEAR(view_->rotY, 40.0f, 1e-4f);
    Down(0, {300.0f, 1000.0f});
    Frame();
    Hold(0, {420.0f, 400.0f}, 12);  // +5 pitch, -1 yaw a frame
    ExpectObject(70.0f, 28.0f);
}

TEST_F(RotateObjectViewTest, TurnsWithScaledFrameTime) {
    engine::Time::SetTimeScale(0.0f);
    Down(0, {300.0f, 1000.0f});
    Frame();
    Hold(0, {420.0f, 400.0f}, 5);
    ExpectObject(10.0f, 40.0f);
}

TEST_F(RotateObjectViewTest, TwoFingersTurnOncePerFrame) {
    Down(0, {300.0f, 1000.0f});
    Down(1, {100.0f, 300.0f});
    Frame();
    for (int i = 0; i < 6; ++i) {
        Move(0, {300.0f, 880.0f});
        Move(1, {120.0f, 300.0f});
        Frame();
    }
    ExpectObject(16.0f, 40.0f);
}

TEST_F(RotateObjectViewTest, APointerOutsideThePanelDoesNotTurn) {
    Down(0, {700.0f, 1000.0f});
    Frame();
    Hold(0, {800.0f, 900.0f}, 5);
    ExpectObject(10.0f, 40.0f);
}

}  // namespace
