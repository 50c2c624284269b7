#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Bounds SphereCollider::bounds() const {
    const Vector3 scale = transform().lossyScale();
    const float r = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return Bounds(transform().TransformPoint(center), Vector3(r, r, r) * 2.0f);
}

Collider::Geometry SphereCollider::geometry() const {
    Geometry g;
    g.kind = Geometry::Kind::Sphere;
    g.center = center;
    g.radius = radius;
    return g;
}

}  // namespace engine
