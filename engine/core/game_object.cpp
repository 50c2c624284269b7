#include "engine/core/game_object.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then our own components in reverse order of creation.
    transform_.children_.clear();
    while (!components_.empty()) {
        ForgetLookups();
        components_.pop_back();
    }
    ForgetLookups();
}

GameObject& GameObject::Create(const std::string& name, Transform* parent) {
    Scene& scene = parent ? *parent->gameObject().scene() : Runtime::Current().activeScene();
    std::unique_ptr<GameObject> object(new GameObject(name, &scene));
    GameObject& ref = *object;
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        scene.roots_.push_back(std::move(object));
    }
    Runtime::NoteHierarchyChanged();
    return ref;
}

std::uint64_t GameObject::activeGeneration_ = 1;

void GameObject::NoteActiveStateChanged() {
    ++activeGeneration_;
    Runtime::NoteHierarchyChanged();
}

bool GameObject::activeInHierarchy() const {
    if (activeCacheGeneration_ == activeGeneration_) return activeInHierarchyCache_;
    bool active = activeSelf_;
    if (active && transform_.parent()) active = transform_.parent()->gameObject().activeInHierarchy();
    activeInHierarchyCache_ = active;
    activeCacheGeneration_ = activeGeneration_;
    return active;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    const bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
    activeSelf_ = value;
    NoteActiveStateChanged();
    if (!parentActive) return;
    if (Runtime* runtime = Runtime::TryCurrent()) {
        if (value) {
            runtime->ObjectActivated(*this);
        } else {
            runtime->ObjectDeactivated(*this);
        }
    }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    ForgetLookups();
    Runtime::NoteHierarchyChanged();
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->ComponentAttached(ref);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : transform_.children_) child->SetSceneRecursive(scene);
}

namespace {

template <typename Pred>
void Visit(GameObject& object, Pred&& pred, std::vector<GameObject*>& found, bool firstOnly) {
    if (firstOnly && !found.empty()) return;
    if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
    if (pred(object)) {
        found.push_back(&object);
        if (firstOnly) return;
    }
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        Visit(object.transform().GetChild(i)->gameObject(), pred, found, firstOnly);
    }
}

template <typename Pred>
std::vector<GameObject*> Search(Pred&& pred, bool firstOnly) {
    std::vector<GameObject*> found;
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return found;
    for (Scene* scene : {&runtime->activeScene(), &runtime->persistentScene()}) {
        for (GameObject* root : scene->GetRootGameObjects()) Visit(*root, pred, found, firstOnly);
    }
    return found;
}

}  // namespace

GameObject* GameObject::Find(const std::string& name) {
    auto found = Search([&](const GameObject& g) { return g.name() == name; }, true);
    return found.empty() ? nullptr : found.front();
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto found = Search([&](const GameObject& g) { return g.tag() == tag; }, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    return Search([&](const GameObject& g) { return g.tag() == tag; }, false);
}

}  // namespace engine
