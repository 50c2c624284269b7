#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

namespace engine {

Collider::~Collider() {
    if (entry_) entry_->world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
            if (rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

void Collider::OnEnable() { PhysicsRegistry::Current().AddCollider(*this); }

void Collider::OnDisable() {
    if (entry_) entry_->world->RemoveCollider(*this);
}

}  // namespace engine
