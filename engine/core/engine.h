#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine_scheduler.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"

namespace engine {

class Component;
class GameObject;

// A part of the engine that takes part in the frame (physics, rendering, audio, ...). The
// engine knows modules only through these steps.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // At the start of every frame, before any component step (input is read here).
    virtual void BeginFrame() {}
    // One fixed step of dt scaled seconds, after every FixedUpdate.
    virtual void FixedStep(float dt) { (void)dt; }
    // After LateUpdate and the end-of-frame coroutines.
    virtual void Render() {}
    // Right before a scene switch destroys the old scene's objects.
    virtual void BeforeSceneSwitch() {}
};

// Where the frames come from: a window on a device, or the caller's loop with no window.
struct EngineOptions {
    bool headless = true;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Largest scaled time one frame may advance; longer frames are cut (no spiral of steps).
    float maximumDeltaTime = 1.0f / 3.0f;
    // Background scene loads finish in the first frame after they were asked for: the frame
    // waits for the loader instead of racing it, so a run repeats frame for frame.
    bool waitForSceneLoads = false;
    // Particles move only where someone may see them: a run that draws nothing (the headless
    // game) turns them off; the screenshots, which draw, keep them.
    bool simulateParticles = true;
};

// The running engine: scenes, the frame loop, clocks, destruction and modules. One at a time;
// tests create a fresh one per case.
class Engine : public Runtime {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    // Runs one frame that lasted frameSeconds of real time:
    // scene switch, clocks, input, main-thread queue, Start, fixed steps (FixedUpdate,
    // modules, contacts), Update, coroutines, LateUpdate, end-of-frame coroutines, render,
    // then destruction of what was destroyed in this frame.
    void Step(float frameSeconds);
    void StepFrames(int frames, float frameSeconds);
    // Steps frames until the scaled clock has advanced by seconds (at least one frame).
    void RunFor(float seconds, float frameSeconds);

    // The module of type T, created on first use.
    template <typename T>
    T& Module() {
        auto it = modules_.find(std::type_index(typeid(T)));
        if (it != modules_.end()) return static_cast<T&>(*it->second);
        auto created = std::make_unique<T>();
        T& ref = *created;
        moduleOrder_.push_back(created.get());
        modules_.emplace(std::type_index(typeid(T)), std::move(created));
        return ref;
    }
    template <typename T>
    T* FindModule() {
        auto it = modules_.find(std::type_index(typeid(T)));
        return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    SceneManager& scenes() override { return scenes_; }
    Scene& activeScene() override { return *scenes_.active_; }
    Scene& persistentScene() override { return *scenes_.persistent_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    CoroutineHandle StartCoroutine(Coroutine&& routine, Component* owner) override;
    void StopCoroutines(const Component& owner) override;

    // The app went to the background (true) or came back (false): OnApplicationPause on
    // every active component.
    void SetApplicationPaused(bool paused);

    // Destruction, carried out at the end of the frame (or of the first frame after delay
    // seconds of scaled time).
    void Destroy(GameObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);

    // Component waking, deferred while a prefab or scene is being built.
    void BeginBuild() override;
    void EndBuild() override;
    void ComponentAttached(Component& component) override;
    void ObjectActivated(GameObject& object) override;
    void ObjectDeactivated(GameObject& object) override;
    // Scene switches (called by the scene manager).
    void SwitchSceneBegin() override;
    void DestroyScene(Scene& scene) override;
    bool waitsForSceneLoads() const override { return options_.waitForSceneLoads; }


private:
    // The components of active, living objects in scene order (active scene first, then the
    // objects that survive scene loads; depth first), and the ones among them each step calls.
    struct LiveComponents {
        std::vector<Component*> all;
        std::vector<Component*> fixedUpdate;
        std::vector<Component*> update;
        std::vector<Component*> lateUpdate;
        // Not started yet; shrinks as they start.
        std::vector<Component*> pendingStart;
    };
    // The lists as of now, made again when the hierarchy changed since they were made. A step
    // keeps its own reference, so a change during the step leaves the list it walks alone.
    std::shared_ptr<LiveComponents> Live();
    template <typename Fn>
    void ForEachActiveComponent(const std::vector<Component*>& list, Fn&& fn);
    template <typename Fn>
    void ForEachActiveComponent(Fn&& fn);
    template <typename Fn>
    void ForEachModule(Fn&& fn);
    void RunStarts();
    void RunFixedSteps();
    void FlushDestruction();
    void DestroyNow(GameObject& object);
    void Wake(Component& component);
    void DisableSubtree(GameObject& object);
    void EnableSubtree(GameObject& object);
    void DestroyCallbacks(GameObject& object);

    EngineOptions options_;
    CoroutineScheduler coroutines_;
    SceneManager scenes_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleOrder_;
    int buildDepth_ = 0;
    std::shared_ptr<LiveComponents> live_;
    std::vector<Ref<Component>> pendingWake_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    struct Delayed {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<Delayed> delayed_;
};

// Shorthands for game code.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);

}  // namespace engine
