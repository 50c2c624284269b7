#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

// Records every lifecycle step it receives, tagged with its label.
class Recorder : public Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    void Awake() override { calls.push_back(label_ + ".Awake"); }
    void OnEnable() override { calls.push_back(label_ + ".OnEnable"); }
    void Start() override { calls.push_back(label_ + ".Start"); }
    void FixedUpdate() override { calls.push_back(label_ + ".FixedUpdate"); }
    void Update() override { calls.push_back(label_ + ".Update"); }
    void LateUpdate() override { calls.push_back(label_ + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label_ + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label_ + ".OnDestroy"); }

private:
    std::string label_;
};

// Looks for a sibling component in Awake; fails when woken before the prefab is complete.
class NeedsSibling : public Component {
public:
    void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    bool sawSibling = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, FirstFrameRunsStepsInOrder) {
    GameObject& object = GameObject::Create("a");
    object.AddComponent<Recorder>("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();

    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject::Create("a").AddComponent<Recorder>("a");
    calls.clear();
    auto fixedCount = [] { return std::count(calls.begin(), calls.end(), "a.FixedUpdate"); };

    engine.StepFrames(10, 0.01f);  // 0.1 s: five fixed steps of 0.02 s
    EXPECT_EQ(fixedCount(), 5);

    calls.clear();
    Time::SetTimeScale(0.0f);
    engine.StepFrames(10, 0.02f);
    EXPECT_EQ(fixedCount(), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Update"), 10);

    calls.clear();
    Time::SetTimeScale(2.0f);
    engine.StepFrames(5, 0.02f);
    EXPECT_EQ(fixedCount(), 10);
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    GameObject& object = GameObject::Create("a");
    object.SetActive(false);
    object.AddComponent<Recorder>("a");
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty());

    object.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    object.SetActive(false);
    EXPECT_EQ(calls.back(), "a.OnDisable");
    calls.clear();
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, ChildOfInactiveParentStaysOff) {
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    parent.SetActive(false);
    calls.clear();
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(LifecycleTest, PrefabWakesAfterWholeTreeIsBuilt) {
    Prefab prefab{"Car", [](GameObject& root) {
                      root.AddComponent<NeedsSibling>();
                      root.AddComponent<Recorder>("r");
                      GameObject::Create("Wheel", &root.transform());
                  }};
    GameObject& parent = GameObject::Create("Holder");
    parent.transform().SetPosition({1, 0, 0});
    GameObject& car = Instantiate(prefab, &parent.transform(), {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(car.name(), "Car");
    EXPECT_TRUE(car.GetComponent<NeedsSibling>()->sawSibling);
    EXPECT_EQ(car.transform().parent(), &parent.transform());
    EXPECT_TRUE(Vector3::Approx(car.transform().position(), {1, 2, 3}));
    EXPECT_TRUE(Vector3::Approx(car.transform().localPosition(), {0, 2, 3}));
    EXPECT_EQ(car.transform().GetChild(0)->gameObject().name(), "Wheel");
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrame) {
    GameObject& object = GameObject::Create("a");
    object.AddComponent<Recorder>("a");
    Ref<GameObject> ref(&object);
    engine.Step(0.02f);
    calls.clear();

    Destroy(&object);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(calls.empty());
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesScaledTime) {
    GameObject& object = GameObject::Create("a");
    Ref<GameObject> ref(&object);
    Destroy(&object, 0.5f);
    engine.StepFrames(24, 0.02f);  // 0.48 s
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    engine.StepFrames(100, 0.02f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1.0f);
    engine.StepFrames(2, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndTheirRefs) {
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.transform());
    Recorder& recorder = child.AddComponent<Recorder>("c");
    Ref<Recorder> componentRef(&recorder);
    Destroy(&parent);
    engine.Step(0.02f);
    EXPECT_FALSE(componentRef);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "c.OnDestroy"), calls.end());
}

TEST_F(LifecycleTest, DestroyedComponentLeavesObject) {
    GameObject& object = GameObject::Create("a");
    Recorder& recorder = object.AddComponent<Recorder>("a");
    Destroy(&recorder);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);  // hidden at once
    engine.Step(0.02f);
    EXPECT_TRUE(object.components().empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void Update() override {
            if (!spawned) gameObject().AddComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    GameObject::Create("a").AddComponent<Spawner>();
    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(calls.front(), "late.Start");
}

// The static Instance pattern: the newest one wins and a destroyed one reads null.
class Manager : public Component {
public:
    static inline Ref<Manager> Instance;
    void Awake() override { Instance = this; }
};

TEST_F(LifecycleTest, InstanceIsNewestAndNullAfterDestruction) {
    GameObject& first = GameObject::Create("m1");
    first.AddComponent<Manager>();
    GameObject& second = GameObject::Create("m2");
    Manager& newest = second.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.Get(), &newest);
    Destroy(&second);
    engine.Step(0.02f);
    EXPECT_EQ(Manager::Instance.Get(), nullptr);
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    struct PauseWatcher : Component {
        void OnApplicationPause(bool paused) override { seen.push_back(paused); }
        std::vector<bool> seen;
    };
    auto& watcher = GameObject::Create("a").AddComponent<PauseWatcher>();
    engine.Step(0.02f);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(watcher.seen, (std::vector<bool>{true, false}));
}

}  // namespace

namespace {

struct LateModule : EngineModule {
    int frames = 0;
    void BeginFrame() override { ++frames; }
};

// Creates another module the first time it runs, as a first canvas creates the event system.
struct SpawningModule : EngineModule {
    void BeginFrame() override { Engine::Current().Module<LateModule>(); }
};

TEST(EngineModuleTest, ModuleCreatedWhileModulesRunTakesPartAtOnce) {
    Engine engine;
    engine.Module<SpawningModule>();
    engine.StepFrames(3, 0.02f);
    ASSERT_NE(engine.FindModule<LateModule>(), nullptr);
    EXPECT_EQ(engine.FindModule<LateModule>()->frames, 3);
}

}  // namespace
