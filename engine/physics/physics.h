#pragma once

#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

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

    // Makes the simulation anew from the scene as it stands (PhysicsWorld::Restart): from
    // here on it depends on the scene alone, not on the steps before.
    static void Restart();
};

}  // namespace engine
