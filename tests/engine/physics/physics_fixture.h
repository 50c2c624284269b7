#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

// Writes down every contact callback its object receives, naming the other side by tag.
class ContactLog : public engine::Component {
public:
    std::vector<std::string> events;
    std::vector<engine::Collision> enters;

    void OnCollisionEnter(const engine::Collision& collision) override {
        events.push_back("enter " + collision.gameObject->tag());
        enters.push_back(collision);
    }
    void OnCollisionExit(const engine::Collision& collision) override {
        events.push_back("exit " + collision.gameObject->tag());
    }
    void OnTriggerEnter(engine::Collider& other) override { events.push_back("trigger-enter " + other.tag()); }
    void OnTriggerExit(engine::Collider& other) override { events.push_back("trigger-exit " + other.tag()); }

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event ? 1 : 0;
        return n;
    }
};

// A fresh engine per test, stepped in whole fixed steps.
class PhysicsTest : public ::testing::Test {
protected:
    engine::Engine engine_;

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(0.02f);
    }

    static engine::GameObject& Box(const std::string& name, const std::string& tag, const engine::Vector3& position,
                                   const engine::Vector3& size) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetTag(tag);
        object.transform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().size = size;
        return object;
    }

    // A car-sized body (0.05 x 0.02 x 0.03) with a contact log.
    static engine::GameObject& Car(const engine::Vector3& position) {
        engine::GameObject& car = Box("car", "Player", position, {0.05f, 0.02f, 0.03f});
        car.AddComponent<engine::Rigidbody>();
        car.AddComponent<ContactLog>();
        return car;
    }
};

}  // namespace physics_test
