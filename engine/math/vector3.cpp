#include "engine/math/vector3.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/format.h"

namespace engine {

float Vector3::magnitude() const { return std::sqrt(x * x + y * y + z * z); }

Vector3 Vector3::normalized() const {
    const float length = magnitude();
    if (length > 1e-5f) return *this / length;
    return zero();
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past +-1, where acos has no answer.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float distance = delta.magnitude();
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    // A zero vector has no direction to turn.
    if (lengthA <= 1e-5f || lengthB <= 1e-5f) return LerpUnclamped(a, b, t);

    const Vector3 fromDir = a / lengthA;
    const Vector3 toDir = b / lengthB;
    const float cosine = Mathf::Clamp(Dot(fromDir, toDir), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float length = lengthA + (lengthB - lengthA) * t;
    if (angle < 1e-6f) return LerpUnclamped(fromDir, toDir, t).normalized() * length;

    // Turn in the plane of the two directions; for opposite ones any perpendicular will do.
    Vector3 perpendicular = toDir - fromDir * cosine;
    if (perpendicular.magnitude() <= 1e-5f) {
        perpendicular = Cross(fromDir, std::fabs(fromDir.y) < 0.99f ? up() : right());
    }
    perpendicular.Normalize();
    const float turn = angle * t;
    return (fromDir * std::cos(turn) + perpendicular * std::sin(turn)) * length;
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    // Same spring as Mathf::SmoothDamp, but the speed limit applies to the whole vector.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 limitedTarget = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 result = limitedTarget + (change + temp) * decay;

    // Never overshoot the real target.
    if (Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = zero();
    }
    return result;
}

bool Vector3::Approx(const Vector3& a, const Vector3& b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

std::string Vector3::ToString() const {
    return "(" + math_detail::Fixed(x, 2) + ", " + math_detail::Fixed(y, 2) + ", " + math_detail::Fixed(z, 2) + ")";
}

float& Vector3::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Vector3 index");
    }
}

float Vector3::operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << math_detail::Shortest(v.x) << ", " << math_detail::Shortest(v.y) << ", "
              << math_detail::Shortest(v.z) << ')';
}

}  // namespace engine
