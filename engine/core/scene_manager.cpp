#include "engine/core/scene_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/services/log.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Delete roots last to first so that later objects, which may point at earlier ones, go first.
    while (!roots_.empty()) roots_.pop_back();
}

GameObject* Scene::GetRoot(std::size_t index) const {
    return index < roots_.size() ? roots_[index].get() : nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& root : roots_) roots.push_back(root.get());
    return roots;
}

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime),
      active_(std::make_unique<Scene>(-1, "Untitled")),
      persistent_(std::make_unique<Scene>(-2, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    for (auto& pending : pending_) {
        if (pending->loader.joinable()) pending->loader.join();
    }
}

std::map<int, SceneDefinition>& SceneManager::Registry() {
    static std::map<int, SceneDefinition> registry;
    return registry;
}

void SceneManager::Register(int buildIndex, SceneDefinition definition) {
    Registry()[buildIndex] = std::move(definition);
}

bool SceneManager::IsRegistered(int buildIndex) { return Registry().count(buildIndex) > 0; }

void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Line("Scene ", buildIndex, " is not in the scene list");
        return;
    }
    auto pending = std::make_unique<PendingLoad>();
    pending->buildIndex = buildIndex;
    pending->operation = std::make_shared<AsyncOperation>();
    Runtime::Current().scenes().pending_.push_back(std::move(pending));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto found = Registry().find(buildIndex);
    if (found == Registry().end()) {
        Log::Line("Scene ", buildIndex, " is not in the scene list");
        return nullptr;
    }
    auto pending = std::make_unique<PendingLoad>();
    pending->buildIndex = buildIndex;
    pending->operation = std::make_shared<AsyncOperation>();
    std::shared_ptr<AsyncOperation> operation = pending->operation;
    auto prepare = found->second.prepare;
    pending->loader = std::thread([operation, prepare] {
        if (prepare) {
            try {
                prepare([&operation](float fraction) {
                    if (fraction < 0.0f) fraction = 0.0f;
                    if (fraction > 1.0f) fraction = 1.0f;
                    operation->progress_.store(0.9f * fraction);
                });
            } catch (const std::exception& error) {
                Log::Line("Scene preparation failed: ", error.what());
            }
        }
        operation->progress_.store(0.9f);
        operation->prepared_.store(true);
    });
    Runtime::Current().scenes().pending_.push_back(std::move(pending));
    return operation;
}

Scene& SceneManager::GetActiveScene() { return *Runtime::Current().scenes().active_; }

Scene& SceneManager::PersistentScene() { return *Runtime::Current().scenes().persistent_; }

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    GameObject& top = root.gameObject();
    Scene* from = top.scene();
    Scene& to = PersistentScene();
    if (from == &to) return;
    for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it) {
        if (it->get() == &top) {
            std::unique_ptr<GameObject> moved = std::move(*it);
            from->roots_.erase(it);
            moved->SetSceneRecursive(&to);
            to.roots_.push_back(std::move(moved));
            Runtime::NoteHierarchyChanged();
            return;
        }
    }
}

void DontDestroyOnLoad(GameObject& object) { SceneManager::DontDestroyOnLoad(object); }

void SceneManager::ProcessPendingLoad() {
    while (!pending_.empty()) {
        PendingLoad& next = *pending_.front();
        const bool synchronous = !next.loader.joinable() && !next.operation->prepared_.load();
        if (!synchronous) {
            if (runtime_.waitsForSceneLoads() && next.loader.joinable()) next.loader.join();
            if (!next.operation->prepared_.load() || !next.operation->allowSceneActivation) return;
            if (next.loader.joinable()) next.loader.join();
        } else if (auto& def = Registry()[next.buildIndex]; def.prepare) {
            def.prepare([](float) {});
        }
        std::unique_ptr<PendingLoad> load = std::move(pending_.front());
        pending_.erase(pending_.begin());
        SwitchTo(load->buildIndex, load->operation.get());
    }
}

void SceneManager::SwitchTo(int buildIndex, AsyncOperation* operation) {
    const SceneDefinition& definition = Registry()[buildIndex];
    runtime_.SwitchSceneBegin();
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::make_unique<Scene>(buildIndex, definition.name);
    runtime_.DestroyScene(*old);
    old.reset();
    runtime_.BeginBuild();
    if (definition.build) definition.build(*active_);
    runtime_.EndBuild();
    if (operation) {
        operation->progress_.store(1.0f);
        operation->done_.store(true);
    }
}

}  // namespace engine
