#pragma once

#include "engine/math/vector3.h"

namespace engine {

// An axis-aligned box in world space, given by its centre and half size.
struct Bounds {
    // Middle of the box.
    Vector3 center;
    // Half the size along each axis (never negative).
    Vector3 extents;

    Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        Bounds b;
        b.center = (min + max) * 0.5f;
        b.extents = (max - min) * 0.5f;
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    // Inside or on the surface.
    bool Contains(const Vector3& p) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // The boxes overlap or touch.
    bool Intersects(const Bounds& o) const {
        const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Grows the box to take in p.
    void Encapsulate(const Vector3& p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
};

}  // namespace engine
