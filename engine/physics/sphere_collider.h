#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A ball; under non-uniform scale the radius grows with the largest scale axis.
class SphereCollider : public Collider {
public:
    // Ball centre in the object's local space.
    Vector3 center;
    // Radius before the transform's scale.
    float radius = 0.5f;

    Bounds bounds() const override;
    Geometry geometry() const override;
};

}  // namespace engine
