#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    const Vector3 half = size * 0.5f;
    Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
    Vector3 hi(Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local(center.x + ((corner & 1) ? half.x : -half.x), center.y + ((corner & 2) ? half.y : -half.y),
                            center.z + ((corner & 4) ? half.z : -half.z));
        const Vector3 world = t.TransformPoint(local);
        lo = Vector3::Min(lo, world);
        hi = Vector3::Max(hi, world);
    }
    return Bounds::FromMinMax(lo, hi);
}

Collider::Geometry BoxCollider::geometry() const {
    Geometry g;
    g.kind = Geometry::Kind::Box;
    g.center = center;
    g.size = size;
    return g;
}

}  // namespace engine
