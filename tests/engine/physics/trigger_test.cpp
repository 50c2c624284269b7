#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

class TriggerTest : public PhysicsTest {
protected:
    // A stack-like pickup: a root with a trigger box on its first child, tagged "stack".
    static GameObject& Pickup(const Vector3& position) {
        GameObject& root = GameObject::Create("pickup");
        root.transform().SetPosition(position);
        GameObject& mesh = GameObject::Create("mesh", &root.transform());
        mesh.SetTag("stack");
        auto& box = mesh.AddComponent<BoxCollider>();
        box.size = {0.04f, 0.04f, 0.04f};
        box.isTrigger = true;
        return mesh;
    }

    // A car sliding along x with no gravity.
    static GameObject& MovingCar(const Vector3& position, float speed) {
        GameObject& car = Car(position);
        auto& body = *car.GetComponent<Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({speed, 0, 0});
        return car;
    }
};

TEST_F(TriggerTest, BodyPassingThroughReportsOneEnterAndOneExitAndIsNotPushed) {
    GameObject& volume = Pickup({0, 0, 0});
    auto& volumeLog = volume.AddComponent<ContactLog>();
    GameObject& car = MovingCar({-0.2f, 0, 0}, 0.5f);
    auto& log = *car.GetComponent<ContactLog>();

    Steps(50);  // 0.5 units: from -0.2 to 0.3, through the volume at 0
    EXPECT_EQ(log.events, (std::vector<std::string>{"trigger-enter stack", "trigger-exit stack"}));
    EXPECT_EQ(volumeLog.events, (std::vector<std::string>{"trigger-enter Player", "trigger-exit Player"}));
    EXPECT_NEAR(car.transform().position().x, 0.3f, 1e-4f);
    EXPECT_NEAR(car.GetComponent<Rigidbody>()->velocity().x, 0.5f, 1e-5f);
}

TEST_F(TriggerTest, TriggerFlagSetAfterAwakeTakesEffect) {
    GameObject& wall = Box("wall", "wall", {0, 0, 0}, {0.02f, 0.2f, 0.2f});
    GameObject& car = MovingCar({-0.1f, 0, 0}, 0.5f);
    Steps(2);
    wall.GetComponent<BoxCollider>()->isTrigger = true;
    Steps(40);
    EXPECT_GT(car.transform().position().x, 0.2f);
    EXPECT_EQ(car.GetComponent<ContactLog>()->events,
              (std::vector<std::string>{"trigger-enter wall", "trigger-exit wall"}));
}

TEST_F(TriggerTest, PickupTouchedByTwoCarsInOneStepIsCollectedOnce) {
    GameObject& volume = Pickup({0, 0, 0});
    volume.transform().SetLocalScale({1, 3, 1});
    // As a car does with a stack: collect it and switch its volume off.
    struct Collector : engine::Component {
        int collected = 0;
        void OnTriggerEnter(Collider& other) override {
            if (!other.CompareTag("stack")) return;
            ++collected;
            other.SetEnabled(false);
        }
    };
    // The cars come from both sides at the same speed, at different heights so that they
    // do not meet each other.
    GameObject& left = MovingCar({-0.1f, 0, 0}, 0.5f);
    GameObject& right = MovingCar({0.1f, 0.05f, 0}, -0.5f);
    auto& leftCollector = left.AddComponent<Collector>();
    auto& rightCollector = right.AddComponent<Collector>();

    Steps(30);
    EXPECT_EQ(leftCollector.collected + rightCollector.collected, 1);
    // The car that was not told of the start hears of no end either.
    const ContactLog& missed = *(leftCollector.collected ? right : left).GetComponent<ContactLog>();
    EXPECT_TRUE(missed.events.empty());
}

TEST_F(TriggerTest, TriggerOnABodyFollowsItAndMeetsStaticColliders) {
    Box("zone", "outTrack", {0.3f, 0, 0}, {0.05f, 0.1f, 0.1f});
    GameObject& car = MovingCar({0, 0, 0}, 0.5f);
    // A sensor child ahead of the car.
    GameObject& sensor = GameObject::Create("sensor", &car.transform());
    sensor.transform().SetLocalPosition({0.05f, 0, 0});
    auto& sphere = sensor.AddComponent<engine::SphereCollider>();
    sphere.radius = 0.01f;
    sphere.isTrigger = true;
    auto& sensorLog = sensor.AddComponent<ContactLog>();

    Steps(24);  // the car reaches x = 0.24, its sensor 0.29: inside the zone's near face at 0.275
    EXPECT_EQ(sensorLog.Count("trigger-enter outTrack"), 1);
    // The car's own log hears the sensor too (it sits on the body's object)...
    EXPECT_EQ(car.GetComponent<ContactLog>()->Count("trigger-enter outTrack"), 1);
    // ...but the body itself has not reached the zone yet.
    EXPECT_EQ(car.GetComponent<ContactLog>()->Count("enter outTrack"), 0);
}

TEST_F(TriggerTest, KinematicBodyMovedThroughAStaticTriggerReportsIt) {
    Pickup({0, 0, 0});
    GameObject& car = Car({-0.2f, 0, 0});
    auto& body = *car.GetComponent<Rigidbody>();
    body.isKinematic = true;
    for (int i = 0; i < 40; ++i) {
        body.MovePosition(body.position() + Vector3(0.01f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(car.GetComponent<ContactLog>()->events,
              (std::vector<std::string>{"trigger-enter stack", "trigger-exit stack"}));
}

}  // namespace
}  // namespace physics_test
