#pragma once

#include "engine/physics/collider.h"

namespace engine {

// An oriented box: size along the object's local axes, centred at center.
class BoxCollider : public Collider {
public:
    // Box centre in the object's local space.
    Vector3 center;
    // Full size along the local x, y and z axes, before the transform's scale.
    Vector3 size = Vector3::one();

    Bounds bounds() const override;
    Geometry geometry() const override;
};

}  // namespace engine
