#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/world_state.h"

namespace engine {

using physics_internal::FromBt;
using physics_internal::FromBtLength;
using physics_internal::kBulletScale;
using physics_internal::ToBt;
using physics_internal::ToBtLength;

Rigidbody::~Rigidbody() {
    if (entry_) entry_->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsRegistry::Current().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (entry_) entry_->world->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const { return entry_ ? FromBtLength(entry_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& value) {
    velocity_ = value;
    if (!entry_) return;
    entry_->body->setLinearVelocity(ToBtLength(value));
    WakeUp();
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ ? FromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    angularVelocity_ = value;
    if (!entry_) return;
    entry_->body->setAngularVelocity(ToBt(value));
    WakeUp();
}

Vector3 Rigidbody::position() const { return transform().position(); }

Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::MovePosition(const Vector3& value) {
    transform().SetPosition(value);
    if (entry_) entry_->moveRequested = true;
    WakeUp();
}

void Rigidbody::MoveRotation(const Quaternion& value) {
    transform().SetRotation(value);
    if (entry_) entry_->moveRequested = true;
    WakeUp();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    const float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            const Vector3 f = mode == ForceMode::Acceleration ? force * m : force;
            if (entry_) {
                entry_->body->applyCentralForce(ToBtLength(f));
            } else {
                force_ += f;
            }
            break;
        }
        case ForceMode::Impulse:
            SetVelocity(velocity() + force / m);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + force);
            break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            if (entry_) {
                // Torque is force times length: the scale twice.
                entry_->body->applyTorque(ToBtLength(torque) * kBulletScale);
            } else {
                torque_ += torque;
            }
            break;
        case ForceMode::Acceleration:
            // Per unit of inertia: what the torque would be for an inertia of 1 on every axis.
            if (entry_) {
                const btVector3 inertia = entry_->body->getLocalInertia();
                entry_->body->applyTorque(ToBt(torque) * inertia);
            } else {
                torque_ += torque;
            }
            break;
        case ForceMode::Impulse:
            if (entry_) {
                entry_->body->applyTorqueImpulse(ToBtLength(torque) * kBulletScale);
            } else {
                angularVelocity_ += torque;
            }
            break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(angularVelocity() + torque);
            break;
    }
    WakeUp();
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    if (!entry_) return;
    entry_->body->setLinearVelocity(btVector3(0, 0, 0));
    entry_->body->setAngularVelocity(btVector3(0, 0, 0));
    entry_->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    if (entry_) entry_->body->forceActivationState(DISABLE_DEACTIVATION);
}

bool Rigidbody::IsSleeping() const {
    return entry_ ? entry_->body->getActivationState() == ISLAND_SLEEPING : sleeping_;
}

}  // namespace engine
