#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

Vector3 DivideSafe(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

std::vector<std::unique_ptr<GameObject>>& Transform::OwnerList() {
    if (parent_) return parent_->children_;
    return owner_.scene()->roots_;
}

std::uint64_t Transform::lastChangeStamp_ = 0;

Transform::Transform(GameObject& owner) : owner_(owner) {}

Transform::~Transform() = default;

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& value) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
    Touch();
}

void Transform::SetRotation(const Quaternion& value) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value;
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    if (direction.sqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return DivideSafe(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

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

void Transform::SetAsLastSibling() { SetSiblingIndex(OwnerList().size()); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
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

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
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

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        localScale_ = newParent ? DivideSafe(worldScale, newParent->lossyScale()) : worldScale;
        Touch();
    }
}

}  // namespace engine
