#pragma once

#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch, seen from the side that receives the callback.
struct ContactPoint {
    // World position of the contact (midway between the two surfaces).
    Vector3 point;
    // Unit normal pointing from the other collider towards the receiver.
    Vector3 normal;
    // Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
};

// A contact as OnCollisionEnter/OnCollisionExit report it. Every field names the OTHER side.
struct Collision {
    // The other side's object: its rigidbody's object when it has one, else its collider's.
    GameObject* gameObject = nullptr;
    // The other side's collider.
    Collider* collider = nullptr;
    // The other side's rigidbody; null for a static collider.
    Rigidbody* rigidbody = nullptr;
    // Velocity of the other side minus the receiver's, taken before the step that found the contact.
    Vector3 relativeVelocity;
    // The touching points (empty in OnCollisionExit).
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
