#include "engine/core/transform.h"

// The pose arithmetic. Moving a transform in the tree moves its object, so the tree
// operations (parent, children, siblings) are in hierarchy.cpp, where objects are known.

namespace engine {
namespace {

Vector3 DivideSafe(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

std::uint64_t Transform::lastChangeStamp_ = 0;
int Transform::changeFollowers_ = 0;
std::uint64_t Transform::changeLogRound_ = 1;
std::vector<const Transform*> Transform::changeLog_;

std::vector<const Transform*> Transform::TakeChanged() {
    std::vector<const Transform*> taken;
    taken.swap(changeLog_);
    ++changeLogRound_;
    return taken;
}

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

void Transform::SetAsLastSibling() { SetSiblingIndex(OwnerList().size()); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::KeepWorldPose(const Vector3& worldPosition, const Quaternion& worldRotation, const Vector3& worldScale) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    localScale_ = parent_ ? DivideSafe(worldScale, parent_->lossyScale()) : worldScale;
    Touch();
}

}  // namespace engine
