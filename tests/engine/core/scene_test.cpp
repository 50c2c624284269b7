#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"

using namespace engine;

namespace {

struct Counter : Component {
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counter::destroyed = 0;
        SceneManager::Register(1, {"Menu", nullptr, [](Scene&) {
                                       GameObject::Create("MenuRoot").AddComponent<Counter>();
                                   }});
        SceneManager::Register(2, {"Game",
                                   [this](const std::function<void(float)>& report) {
                                       // Background preparation the test releases step by step.
                                       for (int i = 1; i <= 4; ++i) {
                                           while (released.load() < i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                           report(i / 4.0f);
                                           reported.store(i);
                                       }
                                   },
                                   [](Scene&) { GameObject::Create("GameRoot"); }});
    }
    void TearDown() override { released.store(100); }

    // Steps frames until the loader has reported stage i.
    void ReleaseStage(int i) {
        released.store(i);
        while (reported.load() < i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Step(0.02f);
    }

    Engine engine;
    std::atomic<int> released{0};
    std::atomic<int> reported{0};
};

TEST_F(SceneTest, LoadSwitchesAtNextFrame) {
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), -1);
    engine.Step(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressUpToPointNineThenSwitches) {
    SceneManager::LoadScene(1);
    engine.Step(0.02f);
    GameObject& keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> menuRoot(GameObject::Find("MenuRoot"));

    auto operation = SceneManager::LoadSceneAsync(2);
    ASSERT_TRUE(operation);
    std::vector<float> seen;
    for (int stage = 1; stage <= 3; ++stage) {
        ReleaseStage(stage);
        seen.push_back(operation->progress());
        EXPECT_FALSE(operation->isDone());
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    }
    EXPECT_FLOAT_EQ(seen[0], 0.9f * 0.25f);
    EXPECT_FLOAT_EQ(seen[2], 0.9f * 0.75f);
    ReleaseStage(4);
    // The switch follows in the first frame after preparation ends.
    for (int frame = 0; frame < 100 && !operation->isDone(); ++frame) {
        EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Step(0.02f);
    }
    EXPECT_TRUE(operation->isDone());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    EXPECT_FALSE(menuRoot);
    EXPECT_EQ(Counter::destroyed, 1);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
}

TEST_F(SceneTest, ActivationCanBeHeldBack) {
    auto operation = SceneManager::LoadSceneAsync(2);
    operation->allowSceneActivation = false;
    released.store(4);
    while (reported.load() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.StepFrames(5, 0.02f);
    EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
    EXPECT_FALSE(operation->isDone());
    operation->allowSceneActivation = true;
    engine.StepFrames(2, 0.02f);
    EXPECT_TRUE(operation->isDone());
}

TEST(SceneWaitTest, RunsThatWaitForLoadsSwitchInTheFirstFrameAfterTheAsk) {
    Engine engine({.waitForSceneLoads = true});
    SceneManager::Register(3, {"Slow",
                               [](const std::function<void(float)>& report) {
                                   // Preparation far slower than a frame.
                                   std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                   report(1.0f);
                               },
                               [](Scene&) { GameObject::Create("SlowRoot"); }});
    auto operation = SceneManager::LoadSceneAsync(3);
    ASSERT_TRUE(operation);
    engine.Step(0.02f);
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 3);
    EXPECT_NE(GameObject::Find("SlowRoot"), nullptr);

    // Held back activation still holds.
    auto held = SceneManager::LoadSceneAsync(3);
    held->allowSceneActivation = false;
    engine.StepFrames(3, 0.02f);
    EXPECT_FALSE(held->isDone());
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);
    held->allowSceneActivation = true;
    engine.Step(0.02f);
    EXPECT_TRUE(held->isDone());
}

TEST_F(SceneTest, UnknownSceneIsRefused) {
    EXPECT_EQ(SceneManager::LoadSceneAsync(42), nullptr);
}

}  // namespace
