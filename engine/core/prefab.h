#pragma once

#include <functional>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class Transform;

// A named recipe that builds a fresh object tree: build receives the new root object (already
// named after the prefab) and adds components and children. The components wake up once the
// whole tree is built, so recipes may wire references in any order.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

// Runs the prefab under parent (null: scene root) at a world position and rotation.
GameObject& Instantiate(const Prefab& prefab, Transform* parent, const Vector3& position, const Quaternion& rotation);
// Runs the prefab under parent with the root at the parent's origin (identity local pose).
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace engine
