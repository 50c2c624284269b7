#pragma once

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/physics/bounds.h"
#include "engine/physics/collider_geometry.h"
#include "engine/physics/collision.h"

namespace engine {

class Rigidbody;
namespace physics_internal {
struct ColliderEntry;
}

// A shape that takes part in contacts, triggers and ray casts. Without a Rigidbody on its
// object or above it the collider is static: it never moves by itself but follows its
// transform when game code moves it. Under a Rigidbody it moves with that body; several
// colliders under one body form one compound body. Colliders scale with the transform's
// lossy scale. Disabling the component (or its object) takes it out of the world.
class Collider : public Component {
public:
    // A trigger reports overlaps (OnTriggerEnter/OnTriggerExit) and never pushes bodies.
    // May be changed at any time; the world picks it up at the next step or query.
    bool isTrigger = false;

    ~Collider() override;

    // The body this collider moves with: the nearest active and enabled Rigidbody on this
    // object or an ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider's shape.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // What the physics world builds a shape from.
    using Geometry = ColliderGeometry;
    virtual Geometry geometry() const = 0;

private:
    friend class PhysicsWorld;
    physics_internal::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
