#pragma once

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody_constraints.h"

namespace engine {

namespace physics_internal {
struct BodyEntry;
}

// How AddForce reads its vector.
enum class ForceMode {
    // Newtons, applied over the next step.
    Force,
    // Units per second squared, applied over the next step whatever the mass.
    Acceleration,
    // An instant change of momentum.
    Impulse,
    // An instant change of velocity whatever the mass.
    VelocityChange,
};

// Makes its object a moving body: the colliders on it and below it (down to the next
// Rigidbody) move together under gravity, forces and contacts, and the body's pose is
// written back to the transform after every physics step. Moving the transform from game
// code teleports the body. Bodies never fall asleep by themselves. Destroying or disabling
// the component leaves the colliders behind as static colliders.
class Rigidbody : public Component {
public:
    // Mass in the game's units (a plain weight for contacts between bodies); must be > 0.
    float mass = 1.0f;
    // Linear damping per second: speed shrinks by 1 / (1 + drag * dt) per step.
    float drag = 0.0f;
    // Angular damping per second, as drag.
    float angularDrag = 0.05f;
    // Gravity pulls the body; may be switched at any time.
    bool useGravity = true;
    // Moved only by game code (transform, MovePosition); pushes dynamic bodies, is never pushed.
    bool isKinematic = false;
    // Frozen axes, in world space.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    ~Rigidbody() override;

    // World velocity in units per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // World angular velocity in radians per second (axis times rate).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // The body's pose: its transform's world pose, which a pending MovePosition/MoveRotation
    // has already taken.
    Vector3 position() const;
    Quaternion rotation() const;
    // Puts the body at position for the next step (the transform moves at once). A dynamic
    // body is teleported and keeps its velocity, so gravity and contacts still act on it; a
    // kinematic body sweeps there during the step and pushes what is in its way.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Torque about world axes; modes as for AddForce.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Stops the body until something touches it, a force or velocity is given, or WakeUp.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    physics_internal::BodyEntry* entry_ = nullptr;
    // State kept while the body is not in a world (before its first step, or while disabled).
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 force_;
    Vector3 torque_;
    bool sleeping_ = false;
};

}  // namespace engine
