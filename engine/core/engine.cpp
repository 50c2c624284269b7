#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/services/log.h"

namespace engine {

Engine::Engine(EngineOptions options) : options_(options), scenes_((MakeCurrent(), *this)) {
    Screen::SetSize(options_.screenWidth, options_.screenHeight);
}

Engine::~Engine() {
    coroutines_.StopAll();
    // Tear the scenes down while the engine is still current, so components can clean up.
    DestroyScene(*scenes_.active_);
    DestroyScene(*scenes_.persistent_);
    scenes_.active_->roots_.clear();
    scenes_.persistent_->roots_.clear();
    coroutines_.StopAll();
    moduleOrder_.clear();
    modules_.clear();
    StopBeingCurrent();
}

// The engine is the one runtime there is.
Engine& Engine::Current() { return static_cast<Engine&>(Runtime::Current()); }

Engine* Engine::TryCurrent() { return static_cast<Engine*>(Runtime::TryCurrent()); }

CoroutineHandle Engine::StartCoroutine(Coroutine&& routine, Component* owner) {
    return coroutines_.Start(std::move(routine), owner);
}

void Engine::StopCoroutines(const Component& owner) { coroutines_.StopOwnedBy(&owner); }

std::shared_ptr<Engine::LiveComponents> Engine::Live() {
    if (live_ && !hierarchyChanged_) return live_;
    hierarchyChanged_ = false;
    auto lists = std::make_shared<LiveComponents>();
    auto collect = [&lists](auto& self, GameObject& object) -> void {
        if (!object.activeSelf() || object.IsDestroyPending()) return;
        for (const auto& component : object.components()) lists->all.push_back(component.get());
        for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
            self(self, object.transform().GetChild(i)->gameObject());
        }
    };
    for (Scene* scene : {scenes_.active_.get(), scenes_.persistent_.get()}) {
        for (const auto& root : scene->roots_) collect(collect, *root);
    }
    for (Component* component : lists->all) {
        const std::uint8_t unused = component->unusedSteps_;
        if (!(unused & Component::kNoFixedUpdate)) lists->fixedUpdate.push_back(component);
        if (!(unused & Component::kNoUpdate)) lists->update.push_back(component);
        if (!(unused & Component::kNoLateUpdate)) lists->lateUpdate.push_back(component);
        if (!component->started_) lists->pendingStart.push_back(component);
    }
    std::stable_sort(lists->fixedUpdate.begin(), lists->fixedUpdate.end(),
                     [](const Component* a, const Component* b) { return a->FixedUpdateOrder() < b->FixedUpdateOrder(); });
    live_ = std::move(lists);
    return live_;
}

template <typename Fn>
void Engine::ForEachActiveComponent(const std::vector<Component*>& list, Fn&& fn) {
    for (Component* component : list) {
        // Earlier steps of this pass may have switched things off or destroyed them.
        if (component->destroyPending_ || !component->awoken_ || !component->isActiveAndEnabled()) continue;
        if (component->owner_->IsDestroyPending()) continue;
        fn(*component);
    }
}

template <typename Fn>
void Engine::ForEachActiveComponent(Fn&& fn) {
    const auto lists = Live();
    ForEachActiveComponent(lists->all, fn);
}

template <typename Fn>
void Engine::ForEachModule(Fn&& fn) {
    // By index: a module may create another module while it runs.
    for (std::size_t i = 0; i < moduleOrder_.size(); ++i) fn(*moduleOrder_[i]);
}

void Engine::Step(float frameSeconds) {
    MakeCurrent();
    if (frameSeconds < 0.0f) frameSeconds = 0.0f;

    scenes_.ProcessPendingLoad();

    clock_.frameCount += 1;
    clock_.unscaledDeltaTime = frameSeconds;
    clock_.frameDeltaTime = std::min(frameSeconds, options_.maximumDeltaTime) * clock_.timeScale;
    clock_.deltaTime = clock_.frameDeltaTime;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += frameSeconds;

    ForEachModule([](EngineModule& m) { m.BeginFrame(); });
    MainThreadQueue::Main().Drain();

    RunStarts();
    RunFixedSteps();
    RunStarts();

    {
        const auto lists = Live();
        ForEachActiveComponent(lists->update, [](Component& c) {
            if (c.started_) c.Update();
        });
    }
    coroutines_.ResumeFrameWaits();
    {
        const auto lists = Live();
        ForEachActiveComponent(lists->lateUpdate, [](Component& c) {
            if (c.started_) c.LateUpdate();
        });
    }
    coroutines_.ResumeEndOfFrameWaits();
    ForEachModule([](EngineModule& m) { m.Render(); });
    FlushDestruction();
}

void Engine::StepFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Engine::RunFor(float seconds, float frameSeconds) {
    const double end = clock_.time + seconds;
    do {
        Step(frameSeconds);
    } while (clock_.time < end && clock_.timeScale > 0.0f && frameSeconds > 0.0f);
}

void Engine::RunStarts() {
    const auto lists = Live();
    if (lists->pendingStart.empty()) return;
    ForEachActiveComponent(lists->pendingStart, [](Component& c) {
        if (c.started_) return;
        c.started_ = true;
        c.Start();
    });
    // The ones still waiting (switched off, or not awake yet) are asked again next time.
    std::erase_if(lists->pendingStart, [](const Component* c) { return c->started_; });
}

void Engine::RunFixedSteps() {
    clock_.fixedAccumulator += clock_.frameDeltaTime;
    const double step = kFixedDeltaTime;
    while (clock_.fixedAccumulator >= step) {
        clock_.fixedAccumulator -= step;
        clock_.inFixedStep = true;
        clock_.deltaTime = kFixedDeltaTime;
        clock_.fixedTime += step;
        {
            const auto lists = Live();
            ForEachActiveComponent(lists->fixedUpdate, [](Component& c) {
                if (c.started_) c.FixedUpdate();
            });
        }
        ForEachModule([](EngineModule& m) { m.FixedStep(kFixedDeltaTime); });
        clock_.inFixedStep = false;
    }
    clock_.deltaTime = clock_.frameDeltaTime;
}

void Engine::SetApplicationPaused(bool paused) {
    ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

// ---- waking and switching on and off ----

void Engine::Wake(Component& component) {
    if (component.destroyPending_) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    if (component.enabled_ && !component.enableNotified_ && component.owner_->activeInHierarchy()) {
        component.enableNotified_ = true;
        component.OnEnable();
    }
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
    if (buildDepth_ > 0) --buildDepth_;
    if (buildDepth_ > 0) return;
    while (!pendingWake_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingWake_);
        for (auto& ref : batch) {
            Component* component = ref.Get();
            if (component && component->owner_->activeInHierarchy()) Wake(*component);
        }
    }
}

void Engine::ComponentAttached(Component& component) {
    if (!component.owner_->activeInHierarchy()) return;
    if (buildDepth_ > 0) {
        pendingWake_.emplace_back(&component);
    } else {
        Wake(component);
    }
}

void Engine::EnableSubtree(GameObject& object) {
    if (!object.activeSelf()) return;
    for (const auto& component : object.components()) {
        if (buildDepth_ > 0 && !component->awoken_) {
            pendingWake_.emplace_back(component.get());
        } else {
            Wake(*component);
        }
    }
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        EnableSubtree(object.transform().GetChild(i)->gameObject());
    }
}

void Engine::DisableSubtree(GameObject& object) {
    for (const auto& component : object.components()) {
        coroutines_.StopOwnedBy(component.get());
        if (component->enableNotified_) {
            component->enableNotified_ = false;
            component->OnDisable();
        }
    }
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        GameObject& child = object.transform().GetChild(i)->gameObject();
        if (child.activeSelf()) DisableSubtree(child);
    }
}

void Engine::ObjectActivated(GameObject& object) { EnableSubtree(object); }

void Engine::ObjectDeactivated(GameObject& object) { DisableSubtree(object); }

// ---- destruction ----

void Engine::Destroy(GameObject& object, float delay) {
    if (delay > 0.0f) {
        delayed_.push_back({Ref<GameObject>(&object), {}, clock_.time + delay});
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    hierarchyChanged_ = true;
    pendingDestroy_.emplace_back(&object);
}

void Engine::Destroy(Component& component, float delay) {
    if (delay > 0.0f) {
        delayed_.push_back({{}, Ref<Component>(&component), clock_.time + delay});
        return;
    }
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    component.owner_->ForgetLookups();
    pendingComponentDestroy_.emplace_back(&component);
}

void Engine::DestroyCallbacks(GameObject& object) {
    object.destroyPending_ = true;
    for (const auto& component : object.components()) {
        coroutines_.StopOwnedBy(component.get());
        if (component->enableNotified_) {
            component->enableNotified_ = false;
            component->OnDisable();
        }
        if (component->awoken_) component->OnDestroy();
    }
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        DestroyCallbacks(object.transform().GetChild(i)->gameObject());
    }
}

void Engine::DestroyNow(GameObject& object) {
    DestroyCallbacks(object);
    auto& list = object.transform().OwnerList();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
}

void Engine::FlushDestruction() {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->due > clock_.time) {
            ++it;
            continue;
        }
        if (GameObject* object = it->object.Get()) Destroy(*object);
        if (Component* component = it->component.Get()) Destroy(*component);
        it = delayed_.erase(it);
    }

    if (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) hierarchyChanged_ = true;
    std::vector<Ref<Component>> components;
    components.swap(pendingComponentDestroy_);
    for (auto& ref : components) {
        Component* component = ref.Get();
        if (!component) continue;
        coroutines_.StopOwnedBy(component);
        if (component->enableNotified_) {
            component->enableNotified_ = false;
            component->OnDisable();
        }
        if (component->awoken_) component->OnDestroy();
        GameObject& owner = *component->owner_;
        auto& owned = owner.components_;
        auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == component; });
        owner.ForgetLookups();
        if (it != owned.end()) owned.erase(it);
        owner.ForgetLookups();
    }

    std::vector<Ref<GameObject>> objects;
    objects.swap(pendingDestroy_);
    for (auto& ref : objects) {
        if (GameObject* object = ref.Get()) DestroyNow(*object);
    }
}

void Engine::SwitchSceneBegin() {
    ForEachModule([](EngineModule& m) { m.BeforeSceneSwitch(); });
}

void Engine::DestroyScene(Scene& scene) {
    hierarchyChanged_ = true;
    for (const auto& root : scene.roots_) DestroyCallbacks(*root);
    while (!scene.roots_.empty()) scene.roots_.pop_back();
    hierarchyChanged_ = true;
}

void Destroy(GameObject* object, float delay) {
    if (object) Engine::Current().Destroy(*object, delay);
}

void Destroy(Component* component, float delay) {
    if (component) Engine::Current().Destroy(*component, delay);
}

}  // namespace engine
