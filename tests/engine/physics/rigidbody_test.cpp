#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

class RigidbodyTest : public PhysicsTest {
protected:
    // A body far from anything else.
    static Rigidbody& FreeBody(const Vector3& position) {
        return *Car(position).GetComponent<Rigidbody>();
    }
};

// Contacts show where a collider belongs: two static colliders report nothing, a body's part
// touching a static collider does.
TEST_F(RigidbodyTest, AColliderJoinsTheBodyItIsPutUnderAndLeavesItAgain) {
    Box("floor", "floor", {0, -0.05f, 0}, {1, 0.1f, 1});
    GameObject& part = Box("part", "part", {0, 0.01f, 0}, {0.02f, 0.02f, 0.02f});
    const auto& log = part.AddComponent<ContactLog>();
    Rigidbody& body = FreeBody({0.3f, 0.5f, 0});
    body.useGravity = false;
    Steps(2);
    EXPECT_TRUE(log.events.empty());

    part.transform().SetParent(&body.transform());
    Steps(2);
    EXPECT_EQ(log.Count("enter floor"), 1);
    part.transform().SetParent(nullptr);
    Steps(2);
    EXPECT_EQ(log.Count("exit floor"), 1);

    // The same with the body coming and going under the collider.
    part.transform().SetParent(&body.transform());
    Steps(2);
    EXPECT_EQ(log.Count("enter floor"), 2);
    engine::Destroy(&body);
    Steps(2);
    EXPECT_EQ(log.Count("exit floor"), 2);
    part.AddComponent<Rigidbody>().useGravity = false;
    Steps(2);
    EXPECT_EQ(log.Count("enter floor"), 3);
}

TEST_F(RigidbodyTest, GravityOffKeepsABodyStill) {
    Rigidbody& body = FreeBody({1, 2, 3});
    body.useGravity = false;
    Steps(50);
    EXPECT_EQ(body.position(), Vector3(1, 2, 3));
    EXPECT_EQ(body.velocity(), Vector3::zero());
}

TEST_F(RigidbodyTest, GravityPullsForOneFixedStepPerFrame) {
    Rigidbody& body = FreeBody({0, 10, 0});
    Steps(50);
    // One second of free fall: v = g t exactly, y = g t^2 / 2 up to the integration error of
    // the short internal steps (well under a percent).
    EXPECT_NEAR(body.velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(body.position().y, 10.0f - 9.81f / 2, 0.05f);
    EXPECT_FLOAT_EQ(engine::PhysicsWorld::Current().Gravity().y, -9.81f);
}

TEST_F(RigidbodyTest, NoFixedStepsWhileTheGameIsPaused) {
    Rigidbody& body = FreeBody({0, 10, 0});
    engine::Time::SetTimeScale(0);
    Steps(20);
    EXPECT_EQ(body.position().y, 10.0f);
    engine::Time::SetTimeScale(1);
    Steps(1);
    EXPECT_LT(body.position().y, 10.0f);
}

TEST_F(RigidbodyTest, WorldGravityCanBeChanged) {
    Rigidbody& body = FreeBody({0, 0, 0});
    engine::Physics::SetGravity({1, 0, 0});
    Steps(50);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffInFlight) {
    Rigidbody& body = FreeBody({0, 10, 0});
    Steps(10);
    const Vector3 falling = body.velocity();
    body.useGravity = false;
    Steps(10);
    EXPECT_NEAR(body.velocity().y, falling.y, 1e-5f);
    body.useGravity = true;
    Steps(10);
    EXPECT_NEAR(body.velocity().y, falling.y - 9.81f * 0.2f, 1e-3f);
}

TEST_F(RigidbodyTest, VelocityMovesTheBodyAndItsTransform) {
    Rigidbody& body = FreeBody({0, 0, 0});
    body.useGravity = false;
    body.SetVelocity({0.25f, 0, -0.5f});
    Steps(10);
    EXPECT_NEAR(body.transform().position().x, 0.05f, 1e-5f);
    EXPECT_NEAR(body.transform().position().z, -0.1f, 1e-5f);
    EXPECT_NEAR(body.velocity().x, 0.25f, 1e-6f);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheFirstStepIsKept) {
    GameObject& car = GameObject::Create("car");
    auto& body = car.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    car.AddComponent<engine::BoxCollider>().size = {0.05f, 0.02f, 0.03f};
    Steps(5);
    EXPECT_NEAR(car.transform().position().x, 0.1f, 1e-5f);
}

TEST_F(RigidbodyTest, AngularVelocityTurnsTheBody) {
    Rigidbody& body = FreeBody({0, 0, 0});
    body.useGravity = false;
    body.angularDrag = 0;
    // A quarter turn about up in one second: +z turns into +x.
    body.SetAngularVelocity({0, engine::Mathf::PI / 2, 0});
    Steps(50);
    const Vector3 forward = body.transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, MovePositionTeleportsAndKeepsVelocity) {
    Rigidbody& body = FreeBody({0, 0, 0});
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    Steps(1);
    body.MovePosition({5, 5, 5});
    EXPECT_EQ(body.position(), Vector3(5, 5, 5));
    Steps(1);
    EXPECT_NEAR(body.position().x, 5.02f, 1e-5f);
    EXPECT_NEAR(body.position().y, 5.0f, 1e-6f);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-6f);
}

TEST_F(RigidbodyTest, MovesOfSeveralFramesBetweenStepsAddUp) {
    // As the cars do: each frame moves the body forward from where it is.
    Rigidbody& body = FreeBody({0, 0, 0});
    body.useGravity = false;
    for (int frame = 0; frame < 60; ++frame) {
        body.MovePosition(body.position() + Vector3(0.3f, 0, 0) * (1.0f / 60.0f));
        engine_.Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(body.position().x, 0.3f, 1e-4f);
}

TEST_F(RigidbodyTest, TransformSetByGameCodeTeleportsTheBody) {
    Rigidbody& body = FreeBody({0, 1, 0});
    Steps(5);
    body.transform().SetPosition({2, 1, 0});
    body.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    EXPECT_NEAR(body.position().x, 2.0f, 1e-5f);
    EXPECT_TRUE(Quaternion::Approx(body.rotation(), Quaternion::Euler(0, 90, 0), 1e-4f));
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesADynamicBody) {
    Box("ground", "ground", {0, 0, 0}, {2, 0.02f, 2});
    GameObject& pusher = Box("pusher", "pusher", {-0.1f, 0.03f, 0}, {0.02f, 0.04f, 0.1f});
    auto& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.isKinematic = true;
    GameObject& car = Car({0, 0.02f, 0});
    Steps(10);
    for (int i = 0; i < 40; ++i) {
        kinematic.MovePosition(kinematic.position() + Vector3(0.005f, 0, 0));
        Steps(1);
    }
    // The pusher went 0.2 to x = 0.1 and never yields; the car was pushed ahead of it.
    EXPECT_NEAR(pusher.transform().position().x, 0.1f, 1e-5f);
    EXPECT_GT(car.transform().position().x, 0.1f + 0.01f + 0.025f - 0.003f);
    EXPECT_GE(car.GetComponent<ContactLog>()->Count("enter pusher"), 1);
}

TEST_F(RigidbodyTest, FrozenAxesStayPut) {
    Rigidbody& body = FreeBody({0, 1, 0});
    body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    body.SetVelocity({1, 1, 0});
    body.SetAngularVelocity({3, 0, 0});
    Steps(10);
    EXPECT_NEAR(body.position().y, 1.0f, 1e-6f);
    EXPECT_NEAR(body.position().x, 0.2f, 1e-5f);
    EXPECT_TRUE(Quaternion::Approx(body.rotation(), Quaternion::identity(), 1e-6f));
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
    Rigidbody& body = FreeBody({0, 0, 0});
    body.useGravity = false;
    body.drag = 1.0f;
    body.SetVelocity({1, 0, 0});
    Steps(50);
    // 1 / (1 + drag dt) per step for one second.
    EXPECT_NEAR(body.velocity().x, std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
}

TEST_F(RigidbodyTest, BodiesStayAwakeUnlessPutToSleep) {
    Box("ground", "ground", {0, 0, 0}, {1, 0.02f, 1});
    Rigidbody& body = FreeBody({0, 0.02f, 0});
    Steps(200);  // long past Bullet's two seconds of stillness
    EXPECT_FALSE(body.IsSleeping());
    body.useGravity = false;
    body.SetVelocity({0.1f, 0, 0});
    Steps(10);
    EXPECT_GT(body.position().x, 0.015f);

    body.Sleep();
    const Vector3 asleep = body.position();
    Steps(10);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(body.position(), asleep);
    body.SetVelocity({0.1f, 0, 0});
    Steps(10);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(body.position().x, asleep.x + 0.015f);
}

TEST_F(RigidbodyTest, HeavierBodyPushesHarder) {
    // Two bodies meeting head on with the same speed: the heavy one keeps moving forward.
    Rigidbody& light = FreeBody({-0.1f, 0, 0});
    Rigidbody& heavy = FreeBody({0.1f, 0, 0});
    light.useGravity = heavy.useGravity = false;
    heavy.mass = 10;
    light.SetVelocity({0.5f, 0, 0});
    heavy.SetVelocity({-0.5f, 0, 0});
    Steps(40);
    EXPECT_LT(heavy.velocity().x, 0.0f);
    EXPECT_LT(light.velocity().x, 0.0f);
}

// The physics world comes into the frame with the first collider or body switched on, not with
// one that is still off.
TEST(PhysicsRegistryTest, TheFirstColliderOrBodySwitchedOnBringsThePhysicsWorldIntoTheFrame) {
    const std::vector<std::pair<const char*, std::function<void(GameObject&)>>> cases{
        {"collider", [](GameObject& object) { object.AddComponent<engine::BoxCollider>(); }},
        {"body", [](GameObject& object) { object.AddComponent<Rigidbody>(); }},
    };
    for (const auto& [name, add] : cases) {
        engine::Engine engine;
        GameObject& object = GameObject::Create(name);
        object.SetActive(false);
        add(object);
        EXPECT_EQ(engine.FindModule<engine::PhysicsWorld>(), nullptr) << name;
        object.SetActive(true);
        EXPECT_NE(engine.FindModule<engine::PhysicsWorld>(), nullptr) << name;
    }
}

}  // namespace
}  // namespace physics_test
