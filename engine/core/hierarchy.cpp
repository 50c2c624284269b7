// The tree of objects, and what a component reads of the object that holds it. A transform
// owns its children's objects (a scene owns the roots), so moving a transform in the tree moves
// its object from one owner to another. These parts of Transform and Component need the object
// itself, which transform.cpp (pose arithmetic) and component.cpp (steps and coroutines) do
// without.

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

// ---- the transform tree, which owns the objects in it ----

std::vector<std::unique_ptr<GameObject>>& Transform::OwnerList() {
    if (parent_) return parent_->children_;
    return owner_.scene()->roots_;
}

Transform::Transform(GameObject& owner) : owner_(owner) {}

Transform::~Transform() = default;

Transform* Transform::GetChild(std::size_t index) const {
    if (index >= children_.size()) return nullptr;
    return &children_[index]->transform();
}

std::size_t Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform&>(*this).OwnerList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &owner_) return i;
    }
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    auto& list = OwnerList();
    const std::size_t from = GetSiblingIndex();
    std::unique_ptr<GameObject> self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    Runtime::NoteHierarchyChanged();
}

Transform* Transform::Find(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return &child->transform();
    }
    for (const auto& child : children_) {
        if (Transform* found = child->transform().Find(name)) return found;
    }
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // An object can never go below itself.
    if (newParent && newParent->IsChildOf(*this)) return;

    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    auto& from = OwnerList();
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == &owner_; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);

    parent_ = newParent;
    Touch();
    Scene* targetScene = newParent ? newParent->gameObject().scene() : owner_.scene();
    if (!targetScene) targetScene = &Runtime::Current().activeScene();
    owner_.SetSceneRecursive(targetScene);
    auto& to = newParent ? newParent->children_ : targetScene->roots_;
    to.push_back(std::move(self));
    GameObject::NoteActiveStateChanged();

    if (worldPositionStays) KeepWorldPose(worldPosition, worldRotation, worldScale);
}

// ---- what a component reads of its object ----

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!awoken_ || !owner_->activeInHierarchy()) return;
    if (value && !enableNotified_) {
        enableNotified_ = true;
        OnEnable();
    } else if (!value && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

}  // namespace engine
