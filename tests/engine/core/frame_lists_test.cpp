// The frame loop keeps lists of the components each step calls, and objects keep their
// active state and component lookups; these must follow every change of the hierarchy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Ticker : public Component {
public:
    explicit Ticker(std::string label) : label_(std::move(label)) {}
    void Start() override { calls.push_back(label_ + ".Start"); }
    void Update() override { calls.push_back(label_ + ".Update"); }

private:
    std::string label_;
};

// Takes part in Update only through its LateUpdate; the engine's Update notes that.
class LateOnly : public Component {
public:
    void LateUpdate() override { calls.push_back("late.LateUpdate"); }
};

// Adds a ticker to its object during its first Update.
class Spawner : public Component {
public:
    void Update() override {
        calls.push_back("spawner.Update");
        if (!spawned) gameObject().AddComponent<Ticker>("spawned");
        spawned = true;
    }
    bool spawned = false;
};

class Other : public Component {};

class FrameListsTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Engine engine;
};

TEST_F(FrameListsTest, ComponentAddedDuringUpdateStartsNextFrameInTreeOrder) {
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Spawner>();
    GameObject& b = GameObject::Create("b");
    b.AddComponent<Ticker>("b");
    engine.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Start", "spawner.Update", "b.Update"}));
    calls.clear();
    engine.Step(0.01f);
    // The new component sits on a, before b, in the tree.
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned.Start", "spawner.Update", "spawned.Update", "b.Update"}));
}

TEST_F(FrameListsTest, SwitchingOffReparentingAndReorderingReachTheNextFrame) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& first = GameObject::Create("first");
    first.AddComponent<Ticker>("first");
    GameObject& second = GameObject::Create("second");
    second.AddComponent<Ticker>("second");
    engine.Step(0.01f);
    calls.clear();

    parent.SetActive(false);
    second.transform().SetParent(&parent.transform());
    EXPECT_FALSE(second.activeInHierarchy());
    engine.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Update"}));

    calls.clear();
    parent.SetActive(true);
    EXPECT_TRUE(second.activeInHierarchy());
    parent.transform().SetAsLastSibling();
    first.transform().SetAsLastSibling();
    engine.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"second.Update", "first.Update"}));

    calls.clear();
    Destroy(&parent);
    engine.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Update"}));
}

TEST_F(FrameListsTest, ComponentWithoutUpdateStillGetsItsLateUpdate) {
    GameObject::Create("late").AddComponent<LateOnly>();
    engine.StepFrames(3, 0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>(3, "late.LateUpdate")));
}

TEST_F(FrameListsTest, LookupsFollowAddedAndDestroyedComponents) {
    GameObject& object = GameObject::Create("object");
    EXPECT_EQ(object.GetComponent<Other>(), nullptr);
    Other& other = object.AddComponent<Other>();
    EXPECT_EQ(object.GetComponent<Other>(), &other);
    EXPECT_EQ(object.GetComponent<Component>(), &other);
    Destroy(&other);
    EXPECT_EQ(object.GetComponent<Other>(), nullptr);
    engine.Step(0.01f);
    EXPECT_EQ(object.GetComponent<Other>(), nullptr);
    Other& again = object.AddComponent<Other>();
    EXPECT_EQ(object.GetComponent<Other>(), &again);
}

}  // namespace
