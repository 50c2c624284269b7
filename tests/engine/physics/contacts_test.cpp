#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

class ContactsTest : public PhysicsTest {};

TEST_F(ContactsTest, DroppedBoxEntersOnceAndExitsOnceWhenLifted) {
    GameObject& ground = Box("ground", "curveTrack", {0, 0, 0}, {0.3f, 0.02f, 0.3f});
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& car = Car({0, 0.1f, 0});
    auto& log = *car.GetComponent<ContactLog>();

    Steps(100);
    ASSERT_EQ(log.events, std::vector<std::string>{"enter curveTrack"});
    EXPECT_EQ(groundLog.events, std::vector<std::string>{"enter Player"});
    // Resting on top: ground top 0.01 plus half the car's height.
    EXPECT_NEAR(car.transform().position().y, 0.02f, 0.001f);
    ASSERT_FALSE(log.enters.front().contacts.empty());
    // Normals point from the other side towards the receiver.
    EXPECT_GT(log.enters.front().contacts.front().normal.y, 0.9f);
    EXPECT_LT(groundLog.enters.front().contacts.front().normal.y, -0.9f);
    // The car came down onto a static box: the ground moves up relative to the car.
    EXPECT_GT(log.enters.front().relativeVelocity.y, 0.5f);
    EXPECT_EQ(log.enters.front().rigidbody, nullptr);
    EXPECT_EQ(groundLog.enters.front().rigidbody, car.GetComponent<Rigidbody>());
    EXPECT_EQ(groundLog.enters.front().collider, car.GetComponent<BoxCollider>());

    auto& body = *car.GetComponent<Rigidbody>();
    body.useGravity = false;
    body.MovePosition({0, 0.1f, 0});
    body.SetVelocity(Vector3::zero());
    Steps(50);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter curveTrack", "exit curveTrack"}));
    EXPECT_EQ(groundLog.events, (std::vector<std::string>{"enter Player", "exit Player"}));
}

TEST_F(ContactsTest, ColliderOnChildReportsToItsObjectAndToTheBody) {
    Box("ground", "slopeTrack", {0, 0, 0}, {0.3f, 0.02f, 0.3f});
    GameObject& root = GameObject::Create("car");
    root.SetTag("Player");
    root.transform().SetPosition({0, 0.08f, 0});
    root.AddComponent<Rigidbody>();
    auto& rootLog = root.AddComponent<ContactLog>();
    GameObject& part = GameObject::Create("part", &root.transform());
    part.transform().SetLocalPosition({0, -0.01f, 0});
    part.AddComponent<BoxCollider>().size = {0.05f, 0.02f, 0.03f};
    auto& partLog = part.AddComponent<ContactLog>();

    Steps(60);
    EXPECT_EQ(rootLog.events, std::vector<std::string>{"enter slopeTrack"});
    EXPECT_EQ(partLog.events, std::vector<std::string>{"enter slopeTrack"});
    // The part sits 0.01 below the body's origin and rests on the ground's top at 0.01.
    EXPECT_NEAR(root.transform().position().y, 0.03f, 0.001f);
}

TEST_F(ContactsTest, CompoundBodyNamesTheColliderThatTouched) {
    GameObject& ground = Box("ground", "ground", {0, 0, 0}, {0.3f, 0.02f, 0.3f});
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& body = GameObject::Create("body");
    body.transform().SetPosition({0, 0.1f, 0});
    body.AddComponent<Rigidbody>();
    // A low part and a high part: only the low one reaches the ground.
    GameObject& low = GameObject::Create("low", &body.transform());
    low.SetTag("low");
    low.AddComponent<BoxCollider>().size = {0.04f, 0.02f, 0.04f};
    GameObject& high = GameObject::Create("high", &body.transform());
    high.SetTag("high");
    high.transform().SetLocalPosition({0, 0.03f, 0});
    high.AddComponent<BoxCollider>().size = {0.04f, 0.02f, 0.04f};

    Steps(80);
    ASSERT_EQ(groundLog.enters.size(), 1u);
    EXPECT_EQ(groundLog.enters.front().collider, low.GetComponent<BoxCollider>());
    EXPECT_EQ(groundLog.enters.front().gameObject, &body);
    EXPECT_NEAR(body.transform().position().y, 0.02f, 0.001f);
}

TEST_F(ContactsTest, DestroyedBodyGetsNoFurtherCallbacksAndDoesNotCrash) {
    GameObject& ground = Box("ground", "ground", {0, 0, 0}, {0.3f, 0.02f, 0.3f});
    auto& groundLog = ground.AddComponent<ContactLog>();

    // Destroys its own object on the first contact.
    struct SelfDestruct : engine::Component {
        int enters = 0;
        void OnCollisionEnter(const engine::Collision&) override {
            ++enters;
            engine::Destroy(&gameObject());
        }
    };
    GameObject& car = Car({0, 0.1f, 0});
    engine::Ref<SelfDestruct> destroyer = &car.AddComponent<SelfDestruct>();
    engine::Ref<GameObject> carRef = &car;

    // Several fixed steps in one frame: the later ones must not call the doomed object.
    for (int i = 0; i < 40 && carRef; ++i) engine_.Step(0.1f);
    EXPECT_FALSE(carRef);
    EXPECT_EQ(groundLog.events, std::vector<std::string>{"enter Player"});

    // The ground keeps working with a new body.
    Car({0, 0.1f, 0.05f});
    Steps(60);
    EXPECT_EQ(groundLog.events, (std::vector<std::string>{"enter Player", "enter Player"}));
}

TEST_F(ContactsTest, DisabledColliderEndsTheContactOnce) {
    GameObject& ground = Box("ground", "ground", {0, 0, 0}, {0.3f, 0.02f, 0.3f});
    GameObject& car = Car({0, 0.03f, 0});
    auto& log = *car.GetComponent<ContactLog>();
    Steps(30);
    ASSERT_EQ(log.events, std::vector<std::string>{"enter ground"});

    ground.GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(5);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter ground", "exit ground"}));
    // Without the ground the car falls.
    EXPECT_LT(car.transform().position().y, 0.0f);
}

TEST_F(ContactsTest, StaticCollidersMovedIntoEachOtherReportNothing) {
    GameObject& a = Box("a", "a", {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    GameObject& b = Box("b", "b", {1, 0, 0}, {0.1f, 0.1f, 0.1f});
    auto& logA = a.AddComponent<ContactLog>();
    auto& logB = b.AddComponent<ContactLog>();
    Steps(2);
    b.transform().SetPosition({0.05f, 0, 0});
    Steps(5);
    EXPECT_TRUE(logA.events.empty());
    EXPECT_TRUE(logB.events.empty());
}

TEST_F(ContactsTest, DestroyingTheRigidbodyLeavesAStaticCollider) {
    Box("ground", "ground", {0, 0, 0}, {0.3f, 0.02f, 0.3f});
    GameObject& car = Car({0, 0.1f, 0});
    Steps(50);
    auto* body = car.GetComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    engine::Destroy(body);
    Steps(1);
    const Vector3 resting = car.transform().position();
    EXPECT_EQ(car.GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(car.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    // A falling box lands on the former body, which no longer moves.
    GameObject& dropped = Car(resting + Vector3(0, 0.1f, 0));
    dropped.SetTag("dropped");
    auto& log = *car.GetComponent<ContactLog>();
    Steps(60);
    EXPECT_EQ(car.transform().position(), resting);
    EXPECT_EQ(log.Count("enter dropped"), 1);
    EXPECT_NEAR(dropped.transform().position().y, resting.y + 0.02f, 0.001f);
}

TEST_F(ContactsTest, FastSmallBodyDoesNotFallThroughAThinFloor) {
    Box("floor", "floor", {0, 0, 0}, {1.0f, 0.004f, 1.0f});
    GameObject& car = Car({0, 2.0f, 0});
    // Falling 2 units gives about 6.3 units per second, 0.13 per step: far more than the
    // floor and the car are thick.
    Steps(80);
    EXPECT_NEAR(car.transform().position().y, 0.012f, 0.002f);
    EXPECT_EQ(car.GetComponent<ContactLog>()->Count("enter floor"), 1);
}

}  // namespace
}  // namespace physics_test
