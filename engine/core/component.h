#pragma once

#include <cstdint>
#include <string>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Behaviour attached to a game object. The engine calls the overridden steps:
//   Awake      once, when the component is created on an active object (or when its object
//              first becomes active), after the whole prefab or scene it belongs to is built;
//   OnEnable   after Awake and whenever the component or its object is switched back on;
//   Start      once, before the first Update the component takes part in;
//   FixedUpdate every fixed step of 0.02 s of scaled time, before the physics step;
//   Update, LateUpdate every frame while active and enabled;
//   contact callbacks after the physics step that found them;
//   OnDisable, OnDestroy when switched off or destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs a coroutine owned by this component: it ends when the component is destroyed or its
    // object is deactivated, as with any per-frame behaviour.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    template <typename T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine's own versions only note that a component does not use the step, so that the
    // frame loop leaves it out from then on.
    virtual void FixedUpdate();
    // Where this component's FixedUpdate runs within a physics step: lower first, equal ones
    // in hierarchy order. A simulation whose parts read each other in the step (a race) keeps
    // one order however its scene is laid out.
    virtual int FixedUpdateOrder() const { return 0; }
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    bool destroyPending_ = false;
    // Steps this component's class leaves to the engine (see FixedUpdate, Update, LateUpdate).
    enum Unused : std::uint8_t { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
    std::uint8_t unusedSteps_ = 0;
    void NoteUnused(Unused step);
};

}  // namespace engine
