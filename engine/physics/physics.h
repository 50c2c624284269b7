#pragma once

#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/physics/ray.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Where a ray met a collider.
struct RaycastHit {
    // The collider hit.
    Collider* collider = nullptr;
    // World point of the hit.
    Vector3 point;
    // Surface normal at the hit, facing the ray's origin side.
    Vector3 normal;
    // Distance from the ray's origin to point.
    float distance = 0.0f;

    // The collider's object and transform (null without a hit).
    GameObject* gameObject() const;
    Transform* transform() const;
    // The body the collider moves with, or null.
    Rigidbody* rigidbody() const;
};

// Queries against the running engine's physics world. Each query first brings the world up
// to date with colliders created, changed or moved since the last step.
class Physics {
public:
    // The nearest collider along the ray within maxDistance. A ray starting inside a box or a
    // sphere does not hit it; triangle meshes are hit from either side.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, bool hitTriggers = true);
    // Every collider along the ray within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity, bool hitTriggers = true);

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
};

}  // namespace engine
