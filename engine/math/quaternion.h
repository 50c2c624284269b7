#pragma once

// Rotations as unit quaternions in 32-bit floats.
//
// Conventions (left-handed world, y up, z forward):
// - AngleAxis(+90, up) takes +z into +x: in our left-handed world a positive angle turns
//   clockwise seen from the tip of the axis. The algebra is the usual one (Hamilton product,
//   v' = q v q^-1); only the handedness of the picture differs.
// - Euler(x, y, z) in degrees applies z (roll about forward) first, then x (pitch about right),
//   then y (yaw about up): Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// - a * b applies b first, then a.

#include <iosfwd>

#include "engine/math/vector3.h"

namespace engine {

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation by degrees about axis (normalised here); identity for a zero axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Degrees; z first, then x, then y (see above).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
    // Pitch comes out in [0, 90] or [270, 360); at +-90 pitch the roll is folded into the yaw.
    Vector3 eulerAngles() const;
    // The rotation whose +z is forward and whose +y is as close to up as possible; identity for a
    // zero forward. When up is parallel to forward, the smallest turn from +z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The smallest rotation taking direction from into direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Spherical interpolation along the shorter arc; t clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc; t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

    static Quaternion Inverse(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees (0..180) of the rotation taking a into b.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Same rotation within eps per component (q and -q are the same rotation).
    static bool Approx(const Quaternion& a, const Quaternion& b, float eps = 1e-5f);

    // Unit length; identity when the length is (nearly) zero.
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }
    // Angle in degrees (0..360) and unit axis of this rotation; axis (1, 0, 0) for identity.
    void ToAngleAxis(float& degrees, Vector3& axis) const;
};

// Composition: (a * b) * v == a * (b * v).
Quaternion operator*(const Quaternion& a, const Quaternion& b);
// Rotates v (this quaternion is assumed unit length).
Vector3 operator*(const Quaternion& q, const Vector3& v);
inline Quaternion& operator*=(Quaternion& a, const Quaternion& b) { return a = a * b; }
// Exact component comparison; use Approx to compare rotations.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
