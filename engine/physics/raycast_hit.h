#pragma once

#include "engine/math/vector3.h"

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

}  // namespace engine
