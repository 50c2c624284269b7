#pragma once

namespace engine {

class Collider;
class Rigidbody;

// Where colliders and bodies sign in while they are switched on: the simulation steps what
// has signed in. The components know the simulation only through this; the physics world is
// the one there is (physics_world.cpp answers Current).
class PhysicsRegistry {
public:
    // The running engine's registry, created on first use: the first collider or body
    // switched on brings the physics world into the frame.
    static PhysicsRegistry& Current();

    virtual void AddCollider(Collider& collider) = 0;
    virtual void RemoveCollider(Collider& collider) = 0;
    virtual void AddBody(Rigidbody& body) = 0;
    virtual void RemoveBody(Rigidbody& body) = 0;

protected:
    ~PhysicsRegistry() = default;
};

}  // namespace engine
