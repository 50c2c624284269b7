#include "game/camera/camera_follow.h"

#include <cmath>

#include "camera_fixture.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/box_collider.h"
#include "game/build/gates.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The main camera hangs from the follow object, as in the race scene.
class CameraFollowTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        rig_ = &engine::GameObject::Create("CameraFollow");
        rig_->transform().SetPosition({1.0f, 0.0f, 0.0f});
        camera_->transform().SetParent(&rig_->transform());
        camera_->transform().SetPosition(buildPos_);
        camera_->transform().SetRotation(buildRot_);
        follow_ = &rig_->AddComponent<CameraFollow>();
        follow_->cameraFirstPos = {0.0f, 0.2f, -0.3f};
        follow_->cameraFirstRot = Quaternion::Euler(20.0f, 0.0f, 0.0f);
        car_ = &engine::GameObject::Create("Car");
        Frame();
    }

    engine::Transform& cam() { return camera_->transform(); }

    const Vector3 buildPos_{0.4f, 1.2f, -0.6f};
    const Quaternion buildRot_ = Quaternion::Euler(45.0f, 10.0f, 0.0f);
    engine::GameObject* rig_ = nullptr;
    engine::GameObject* car_ = nullptr;
    CameraFollow* follow_ = nullptr;
};

TEST_F(CameraFollowTest, KeepsTheBuildViewAndWaitsForATarget) {
    EXPECT_FALSE(follow_->freeLook);
    EXPECT_TRUE(Vector3::Approx(follow_->cameraSecondPos, buildPos_));
    EXPECT_TRUE(Quaternion::Approx(follow_->cameraSecondRot, buildRot_));
    Frame(3);
    EXPECT_TRUE(Vector3::Approx(rig_->transform().position(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Vector3::Approx(cam().position(), buildPos_));
}

TEST_F(CameraFollowTest, SetLookObjectPlacesTheCameraAndStiffensTheChase) {
    rig_->transform().SetRotation(Quaternion::Euler(0.0f, 70.0f, 0.0f));
    follow_->SetLookObject(car_, true);
    EXPECT_FLOAT_EQ(follow_->smoothFactor, 0.9f);
    EXPECT_TRUE(Quaternion::Approx(rig_->transform().rotation(), Quaternion::identity()));
    EXPECT_TRUE(Vector3::Approx(cam().position(), Vector3(1.0f, 0.0f, 0.0f) + follow_->cameraFirstPos));
    EXPECT_TRUE(Quaternion::Approx(cam().rotation(), follow_->cameraFirstRot));

    follow_->smoothFactor = 0.3f;
    follow_->SetLookObject(car_, false);
    EXPECT_FLOAT_EQ(follow_->smoothFactor, 0.3f);
}

// Along one ray from the origin the spherical path is straight: 90 % of the remaining length
// each frame.
TEST_F(CameraFollowTest, CoversNinetyPercentOfTheWayEachFrame) {
    car_->transform().SetPosition({2.0f, 0.0f, 0.0f});
    follow_->SetLookObject(car_, true);
    Frame();
    EXPECT_NEAR(rig_->transform().position().x, 1.9f, 1e-5f);
    Frame();
    EXPECT_NEAR(rig_->transform().position().x, 1.99f, 1e-5f);
}

TEST_F(CameraFollowTest, InterpolatesAngleAndLengthAboutTheOrigin) {
    car_->transform().SetPosition({0.0f, 0.0f, 3.0f});
    follow_->lookAtObject = false;
    follow_->SetLookObject(car_, false);  // smoothFactor 0.5
    Frame();
    const Vector3 p = rig_->transform().position();
    EXPECT_NEAR(p.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), p), 45.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
}

TEST_F(CameraFollowTest, TheCameraKeepsItsOffsetInTheFollowObjectsFrame) {
    car_->transform().SetPosition({1.0f, 0.0f, 0.0f});
    follow_->lookAtObject = false;
    follow_->SetLookObject(car_, true);
    const Quaternion turned = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    rig_->transform().SetRotation(turned);
    Frame();
    EXPECT_TRUE(Vector3::Approx(cam().position(), Vector3(1.0f, 0.0f, 0.0f) + turned * follow_->cameraFirstPos));
    EXPECT_TRUE(Quaternion::Approx(cam().rotation(), turned * follow_->cameraFirstRot));
}

TEST_F(CameraFollowTest, TurnsToTheWayTheCarDrives) {
    car_->transform().SetPosition({1.0f, 0.0f, 0.0f});
    follow_->SetLookObject(car_, true);
    // Half a unit a second along +x, then round a corner along +z.
    Vector3 at(1.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 60; ++frame) {
        at = at + Vector3(0.5f * kFrame, 0.0f, 0.0f);
        car_->transform().SetPosition(at);
        Frame();
    }
    EXPECT_LT(Vector3::Angle(rig_->transform().forward(), Vector3::right()), 3.0f);
    for (int frame = 0; frame < 60; ++frame) {
        at = at + Vector3(0.0f, 0.0f, 0.5f * kFrame);
        car_->transform().SetPosition(at);
        Frame();
    }
    EXPECT_LT(Vector3::Angle(rig_->transform().forward(), Vector3::forward()), 3.0f);
}

// A car shaken a few tenths of a millimetre from side to side by its physics steps, as it
// drives straight on, must not shake the chase camera.
TEST_F(CameraFollowTest, ACarShakenFromSideToSideDoesNotShakeTheCamera) {
    car_->transform().SetPosition({1.0f, 0.0f, 0.0f});
    follow_->SetLookObject(car_, true);
    float worst = 0.0f;
    float yawBefore = rig_->transform().eulerAngles().y;
    for (int frame = 1; frame <= 120; ++frame) {
        // Along +z at 0.5 units a second, moved only on physics steps (every 0.02 s), 0.3 mm to
        // one side and then the other.
        const int steps = static_cast<int>(static_cast<float>(frame) * kFrame / 0.02f);
        const float side = steps % 2 == 0 ? 0.0003f : -0.0003f;
        car_->transform().SetPosition({1.0f + side, 0.0f, 0.01f * static_cast<float>(steps)});
        Frame();
        const float yaw = rig_->transform().eulerAngles().y;
        if (frame > 30) worst = std::fmax(worst, std::fabs(std::remainder(yaw - yawBefore, 360.0f)));
        yawBefore = yaw;
    }
    EXPECT_LT(worst, 1.0f) << "the camera turned by up to " << worst << " degrees from one frame to the next";
}

TEST_F(CameraFollowTest, AGateArchBetweenTheCarAndTheCameraPullsTheCameraInFrontOfIt) {
    car_->transform().SetPosition({1.0f, 0.0f, 0.0f});
    follow_->lookAtObject = false;
    follow_->SetLookObject(car_, true);
    Frame();
    const Vector3 unobstructed = cam().position();
    // A gate: its path part on the first child, its collider (a bar across the view) beside it.
    engine::GameObject& gate = engine::GameObject::Create("FinishGate");
    engine::GameObject::Create("Gate", &gate.transform()).AddComponent<FinishGate>();
    engine::GameObject& body = engine::GameObject::Create("Body", &gate.transform());
    body.transform().SetPosition(Vector3(1.0f, 0.0f, 0.0f) + follow_->cameraFirstPos * 0.5f);
    body.AddComponent<engine::BoxCollider>().size = {0.5f, 0.02f, 0.02f};
    Frame(2);
    const Vector3 toCamera = cam().position() - car_->transform().position();
    EXPECT_LT(toCamera.magnitude(), (follow_->cameraFirstPos * 0.5f).magnitude());
    EXPECT_TRUE(Vector3::Approx(toCamera.normalized(), (unobstructed - car_->transform().position()).normalized(), 1e-4f));
    // Anything that is not a gate leaves the camera where it is.
    gate.transform().GetChild(0)->gameObject().SetActive(false);
    engine::Destroy(gate.transform().GetChild(0)->gameObject().GetComponent<FinishGate>());
    Frame(2);
    EXPECT_TRUE(Vector3::Approx(cam().position(), unobstructed, 1e-5f));
}

TEST_F(CameraFollowTest, FreeLookStopsTheChaseAndResetRestoresTheBuildView) {
    car_->transform().SetPosition({2.0f, 0.0f, 0.0f});
    follow_->SetLookObject(car_, true);
    follow_->AllowFreeLook(true);
    Frame(3);
    EXPECT_TRUE(Vector3::Approx(rig_->transform().position(), {1.0f, 0.0f, 0.0f}));

    follow_->ResetCamera();
    EXPECT_TRUE(Vector3::Approx(rig_->transform().position(), {0.05f, 0.0f, 0.05f}));
    EXPECT_TRUE(Quaternion::Approx(rig_->transform().rotation(), Quaternion::identity()));
    EXPECT_TRUE(Vector3::Approx(cam().position(), buildPos_ + Vector3(0.05f, 0.0f, 0.05f)));
    EXPECT_TRUE(Quaternion::Approx(cam().rotation(), buildRot_));
    Frame();
    EXPECT_TRUE(Vector3::Approx(rig_->transform().position(), {0.05f, 0.0f, 0.05f}));

    // The target was kept: switching free look off resumes the chase from the build view.
    follow_->AllowFreeLook(false);
    Frame();
    const Vector3 p = rig_->transform().position();
    const float startLength = std::sqrt(0.005f);
    EXPECT_NEAR(p.magnitude(), startLength + (2.0f - startLength) * 0.9f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), p), 4.5f, 1e-2f);
}

}  // namespace
