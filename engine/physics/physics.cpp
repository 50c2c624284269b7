#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(ray, hit, maxDistance, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, bool hitTriggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers) {
    return PhysicsWorld::Current().RaycastAll(ray, maxDistance, hitTriggers);
}

Vector3 Physics::gravity() { return PhysicsWorld::Current().Gravity(); }

void Physics::SetGravity(const Vector3& value) { PhysicsWorld::Current().SetGravity(value); }

void Physics::Restart() { PhysicsWorld::Current().Restart(); }

}  // namespace engine
