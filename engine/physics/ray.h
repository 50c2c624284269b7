#pragma once

#include "engine/math/vector3.h"

namespace engine {

// A half-line from origin along a unit direction, as ray casts and camera picking use it.
struct Ray {
    // Where the ray starts, in world units.
    Vector3 origin;
    // Unit direction; the constructor normalises what it is given.
    Vector3 direction = Vector3::forward();

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.normalized()) {}

    // The point distance units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
