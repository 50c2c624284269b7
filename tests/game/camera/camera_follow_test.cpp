#include "game/camera/camera_follow.h"

#include <cmath>

#include "camera_fixture.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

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

TEST_F(CameraFollowTest, TurnsToFaceTheCar) {
    car_->transform().SetPosition({1.0f, 0.0f, 2.0f});
    follow_->SetLookObject(car_, true);
    Frame();
    const Vector3 toCar = car_->transform().position() - rig_->transform().position();
    EXPECT_TRUE(Vector3::Approx(rig_->transform().forward(), toCar.normalized(), 1e-4f));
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
