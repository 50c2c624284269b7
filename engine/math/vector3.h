#pragma once

// 3D vector in 32-bit floats. World space is y up and left-handed: x right, y up, z forward.
// Cross keeps the usual formula, so Cross(right, up) == forward.

#include <iosfwd>
#include <string>

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

namespace engine {

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Extends a 2D point with the given z.
    constexpr explicit Vector3(const Vector2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }

    // The x and y components.
    constexpr Vector2 xy() const { return {x, y}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const;
    // Unit vector in the same direction; the zero vector when magnitude <= 1e-5.
    Vector3 normalized() const;
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    // Unsigned angle in degrees, 0..180; 0 when the product of magnitudes is below 1e-15.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle signed like a rotation about axis: positive when AngleAxis(+angle, axis) turns
    // from towards to, as a positive yaw does (SignedAngle(forward, right, up) == +90).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // t clamped to 0..1.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Moves current straight towards target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // The part of v along onNormal (any length); zero for a (nearly) zero onNormal.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // v with its part along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Turns the direction of a towards b by angle and blends the magnitudes linearly; t clamped.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Mirror of direction in the plane with the given (unit) normal.
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    // v shortened to at most maxLength.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    // Critically damped follow of target; velocity carries state between calls.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity);
    // Component-wise |a - b| <= eps.
    static bool Approx(const Vector3& a, const Vector3& b, float eps = 1e-5f);

    // "(x, y, z)" with two decimals, e.g. "(0.50, -1.00, 2.00)".
    std::string ToString() const;

    // 0 x, 1 y, 2 z; other indices throw std::out_of_range.
    float& operator[](int i);
    float operator[](int i) const;

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(const Vector3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Exact comparison; use Approx or Distance for tolerance.
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

// Full precision (shortest round-trip digits), for test failure messages and logs.
std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
