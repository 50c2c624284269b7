#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_internal {
struct WorldState;
struct PairRecord;
}

// The engine's physics, on Bullet. Created on first use by a collider or body. Each fixed
// step it pushes moved colliders and bodies into the simulation, advances it by the fixed
// step (in four equal internal steps, which small bodies need to rest and slide without
// tipping or sinking), writes the bodies' poses back to their transforms, and then calls the
// contact callbacks (OnCollisionEnter/Exit, OnTriggerEnter/Exit) once for each pair that
// started or stopped touching during the step. Pairs of two static colliders, and collision
// pairs with no dynamic body, report nothing.
class PhysicsWorld : public EngineModule, public PhysicsRegistry {
public:
    // A contact starts when its surfaces come within this distance (world units).
    static constexpr float kTouchDistance = 0.001f;
    // A touching pair stays in contact until its surfaces are farther apart than this.
    static constexpr float kKeepDistance = 0.002f;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, created if needed.
    static PhysicsWorld& Current();

    Vector3 Gravity() const;
    void SetGravity(const Vector3& value);

    void FixedStep(float dt) override;

    // Brings the simulation up to date with the scene: colliders and bodies added, changed,
    // re-parented or moved by game code. Steps and queries call it; callers rarely need to.
    void SyncTransforms();

    // Takes every collider and body out of the simulation and puts them back with the
    // broadphase and every contact manifold made anew, in an order set by where they stand and
    // their shapes: what the world does from here on depends on the scene as it stands, not on
    // the steps or the order of creation that led to it (a race and the replay of its record,
    // two devices that built one track in turns, then simulate it alike). Bodies keep their
    // velocities; the contacts known so far are forgotten without an end, so every pair
    // touching after the next step is told as a new start.
    void Restart();

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers);

    // Registration, called by the components when they are switched on and off.
    void AddCollider(Collider& collider) override;
    void RemoveCollider(Collider& collider) override;
    void AddBody(Rigidbody& body) override;
    void RemoveBody(Rigidbody& body) override;

    // Bookkeeping shared with the components' implementation.
    physics_internal::WorldState& state() { return *state_; }

private:
    void DispatchContacts(std::map<std::pair<std::uint64_t, std::uint64_t>, physics_internal::PairRecord> touching);

    std::unique_ptr<physics_internal::WorldState> state_;
};

}  // namespace engine
