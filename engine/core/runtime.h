#pragma once

#include <stdexcept>

namespace engine {

class Component;
class Coroutine;
class CoroutineHandle;
class GameObject;
class Scene;
class SceneManager;

// The running engine as objects, components, transforms and scenes see it: what they tell the
// frame loop when they change, and the clocks, coroutines and scenes it keeps for them. The
// Engine is the one there is; this side knows nothing of modules or of how a frame is run.
class Runtime {
public:
    // The frame's clocks (read through Time).
    struct Clock {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float frameDeltaTime = 0.0f;
        float timeScale = 1.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        double fixedAccumulator = 0.0;
        long long frameCount = 0;
        bool inFixedStep = false;
    };
    static constexpr float kFixedDeltaTime = 0.02f;

    static Runtime& Current() {
        if (!current_) throw std::logic_error("no engine is running");
        return *current_;
    }
    static Runtime* TryCurrent() { return current_; }

    // Objects or components were added, removed, moved, switched on or off: the lists of
    // components the frame steps are made again before the next step.
    static void NoteHierarchyChanged() {
        if (current_) current_->hierarchyChanged_ = true;
    }

    Clock& clock() { return clock_; }

    // Component waking, deferred while a prefab or scene is being built.
    virtual void BeginBuild() = 0;
    virtual void EndBuild() = 0;
    virtual void ComponentAttached(Component& component) = 0;
    virtual void ObjectActivated(GameObject& object) = 0;
    virtual void ObjectDeactivated(GameObject& object) = 0;

    // Coroutines owned by a component end when it is destroyed or its object deactivated.
    virtual CoroutineHandle StartCoroutine(Coroutine&& routine, Component* owner) = 0;
    virtual void StopCoroutines(const Component& owner) = 0;

    // The scenes: the one being played and the one that survives scene loads.
    virtual SceneManager& scenes() = 0;
    virtual Scene& activeScene() = 0;
    virtual Scene& persistentScene() = 0;
    // Scene switches (called by the scene manager): the old scene's objects are torn down
    // before the new scene is built.
    virtual void SwitchSceneBegin() = 0;
    virtual void DestroyScene(Scene& scene) = 0;
    // Background scene loads finish in the first frame after they were asked for.
    virtual bool waitsForSceneLoads() const = 0;

protected:
    Runtime() = default;
    ~Runtime() { StopBeingCurrent(); }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void MakeCurrent() { current_ = this; }
    void StopBeingCurrent() {
        if (current_ == this) current_ = nullptr;
    }

    Clock clock_;
    // Set by NoteHierarchyChanged; the engine clears it when it makes its lists again.
    bool hierarchyChanged_ = true;

private:
    static inline Runtime* current_ = nullptr;
};

}  // namespace engine
