#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, and the ordered list
// of its children. A transform owns its children's game objects.
class Transform {
public:
    explicit Transform(GameObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local pose, relative to the parent (the scene origin for roots).
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(const Vector3& value) {
        localPosition_ = value;
        Touch();
    }
    void SetLocalRotation(const Quaternion& value) {
        localRotation_ = value;
        Touch();
    }
    void SetLocalScale(const Vector3& value) {
        localScale_ = value;
        Touch();
    }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // World directions of the local axes.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }
    // Turns by Euler angles about the local axes.
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
    // Points forward at the target, keeping up as close to world up as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());

    // Changes whenever this transform's world pose or scale may have changed (its own local
    // pose, an ancestor's, or its parent): the latest change along the chain to the root.
    // Equal stamps mean an unchanged world pose.
    std::uint64_t worldChangeStamp() const {
        std::uint64_t stamp = changeStamp_;
        for (const Transform* t = parent_; t; t = t->parent_) stamp = t->changeStamp_ > stamp ? t->changeStamp_ : stamp;
        return stamp;
    }

    // The transforms whose local pose, scale or parent changed since the last TakeChanged,
    // each once (a destroyed one may still be listed: compare, never follow, these pointers).
    // Kept only while someone follows them, so that a system can look at the few transforms
    // that move among many still ones. With several followers each gets a share only: a
    // follower that is not alone (changeFollowers() > 1) must check everything itself.
    static void FollowChanges(bool follow) { changeFollowers_ += follow ? 1 : -1; }
    static int changeFollowers() { return changeFollowers_; }
    static std::vector<const Transform*> TakeChanged();
    // The stamp of the latest change to any transform: equal values mean nothing moved.
    static std::uint64_t latestChangeStamp() { return lastChangeStamp_; }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Moves this object under a new parent (null: to the scene root). With worldPositionStays
    // the world pose is kept; otherwise the local pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    // The i-th child in sibling order; null when out of range.
    Transform* GetChild(std::size_t index) const;
    std::size_t GetSiblingIndex() const;
    // Moves this object within its parent's (or scene's) ordered children.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // True when this transform is other or below it.
    bool IsChildOf(const Transform& other) const;
    // The first direct or deeper child with that name (depth first), or null.
    Transform* Find(const std::string& name) const;
    Transform& root();

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    // The list that owns this object: the parent's children, or the scene's roots.
    std::vector<std::unique_ptr<GameObject>>& OwnerList();
    // After a move to another parent: the same world pose and scale as before, in the new
    // parent's space.
    void KeepWorldPose(const Vector3& worldPosition, const Quaternion& worldRotation, const Vector3& worldScale);
    void Touch() {
        changeStamp_ = ++lastChangeStamp_;
        if (changeFollowers_ > 0 && loggedIn_ != changeLogRound_) {
            loggedIn_ = changeLogRound_;
            changeLog_.push_back(this);
        }
    }
    static std::uint64_t lastChangeStamp_;
    static int changeFollowers_;
    // Counts the TakeChanged calls, starting at 1: a transform is listed once per round.
    static std::uint64_t changeLogRound_;
    static std::vector<const Transform*> changeLog_;

    GameObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::uint64_t changeStamp_ = ++lastChangeStamp_;
    std::uint64_t loggedIn_ = 0;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
