#include "engine/math/quaternion.h"

#include <cmath>
#include <ostream>

#include "engine/math/format.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Sine and cosine of an angle in degrees, reduced by quarter turns first so that multiples
// of 90 degrees give exact 0 and +-1: quarter turns of track pieces stay exact.
void SinCosDegrees(double degrees, double& sine, double& cosine) {
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0.0) reduced += 360.0;
    const double quadrant = std::nearbyint(reduced / 90.0);
    const double radians = (reduced - quadrant * 90.0) * (kPi / 180.0);
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    switch (static_cast<int>(quadrant) & 3) {
        case 0: sine = s; cosine = c; break;
        case 1: sine = c; cosine = -s; break;
        case 2: sine = -s; cosine = -c; break;
        default: sine = -c; cosine = s; break;
    }
}

// Wraps degrees into [0, 360), without a negative zero and without rounding up to 360.
float NormalizeDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped) + 0.0f;
    if (result >= 360.0f) result = 0.0f;
    return result;
}

Quaternion FromRotationColumns(const Vector3& right, const Vector3& up, const Vector3& forward) {
    // Matrix to quaternion, branching on the largest diagonal term for precision
    // (Shoemake, "Quaternion Calculus and Fast Animation", 1987).
    const double m00 = right.x, m10 = right.y, m20 = right.z;
    const double m01 = up.x, m11 = up.y, m21 = up.z;
    const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w))
        .normalized();
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const double length = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (length < 1e-12) return identity();
    double s, c;
    SinCosDegrees(double(degrees) * 0.5, s, c);
    const double k = s / length;
    return {static_cast<float>(axis.x * k), static_cast<float>(axis.y * k), static_cast<float>(axis.z * k),
            static_cast<float>(c)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // Product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward) written out,
    // in double so that the float result is the nearest to the exact rotation.
    double sx, cx, sy, cy, sz, cz;
    SinCosDegrees(double(x) * 0.5, sx, cx);
    SinCosDegrees(double(y) * 0.5, sy, cy);
    SinCosDegrees(double(z) * 0.5, sz, cz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    // R = Ry(yaw) * Rx(pitch) * Rz(roll); its middle row is (cos p sin r, cos p cos r, -sin p)
    // and its last column (sin y cos p, -sin p, cos y cos p). The matrix terms are taken in
    // their homogeneous form, all scaled by |q|^2, which the atan2 ratios cancel: a float
    // quaternion that is not quite unit still gives exact quarter turns.
    const double qx = x, qy = y, qz = z, qw = w;
    const double scale = qx * qx + qy * qy + qz * qz + qw * qw;
    if (scale == 0.0) return Vector3::zero();
    const double r02 = 2.0 * (qx * qz + qw * qy);
    const double r12 = 2.0 * (qy * qz - qw * qx);
    const double r22 = qw * qw - qx * qx - qy * qy + qz * qz;
    const double r10 = 2.0 * (qx * qy + qw * qz);
    const double r11 = qw * qw - qx * qx + qy * qy - qz * qz;
    const double cosPitch = std::sqrt(r10 * r10 + r11 * r11);
    const double pitch = std::atan2(-r12, cosPitch);
    double yaw, roll;
    if (cosPitch > 1e-6 * scale) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so put it all
        // into yaw. With roll 0, the first column is (cos y, 0, -sin y).
        const double r00 = qw * qw + qx * qx - qy * qy - qz * qz;
        const double r20 = 2.0 * (qx * qz - qw * qy);
        yaw = std::atan2(-r20, r00);
        roll = 0.0;
    }
    constexpr double toDegrees = 180.0 / kPi;
    return {NormalizeDegrees(pitch * toDegrees), NormalizeDegrees(yaw * toDegrees), NormalizeDegrees(roll * toDegrees)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    const Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero()) return FromToRotation(Vector3::forward(), f);
    const Vector3 u = Vector3::Cross(f, r);
    return FromRotationColumns(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float cosine = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 axis = Vector3::Cross(a, b);
    if (axis.magnitude() <= 1e-6f) {
        if (cosine > 0.0f) return identity();
        // Opposite directions: half a turn about any perpendicular, preferring up so that a
        // level direction flips like a yaw.
        axis = Vector3::ProjectOnPlane(Vector3::up(), a);
        if (axis.magnitude() <= 1e-3f) axis = Vector3::ProjectOnPlane(Vector3::right(), a);
        return AngleAxis(180.0f, axis);
    }
    return AngleAxis(std::acos(cosine) * Mathf::Rad2Deg, axis);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    double cosine = ax * bx + ay * by + az * bz + aw * bw;
    // q and -q are the same rotation; take the one on a's side for the shorter arc.
    if (cosine < 0.0) {
        bx = -bx; by = -by; bz = -bz; bw = -bw;
        cosine = -cosine;
    }
    double wa, wb;
    if (cosine > 0.9999995) {
        // Nearly the same rotation: sin(angle) is too small to divide by.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double angle = std::acos(cosine);
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    return Quaternion(static_cast<float>(wa * ax + wb * bx), static_cast<float>(wa * ay + wb * by),
                      static_cast<float>(wa * az + wb * bz), static_cast<float>(wa * aw + wb * bw))
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t;
    const float v = t * sign;
    return Quaternion(a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v).normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0.0f) return identity();
    // For unit quaternions (all rotations) this is the conjugate.
    if (sqrLength == 1.0f) return {-q.x, -q.y, -q.z, q.w};
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The angle of a^-1 * b; atan2 of its vector and scalar parts stays precise near 0,
    // where acos of a dot product would not.
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    const double rw = aw * bw + ax * bx + ay * by + az * bz;
    const double rx = aw * bx - ax * bw - ay * bz + az * by;
    const double ry = aw * by + ax * bz - ay * bw - az * bx;
    const double rz = aw * bz - ax * by + ay * bx - az * bw;
    const double vector = std::sqrt(rx * rx + ry * ry + rz * rz);
    return static_cast<float>(2.0 * std::atan2(vector, std::fabs(rw)) * (180.0 / kPi));
}

bool Quaternion::Approx(const Quaternion& a, const Quaternion& b, float eps) {
    auto close = [eps](const Quaternion& p, const Quaternion& q, float sign) {
        return std::fabs(p.x - sign * q.x) <= eps && std::fabs(p.y - sign * q.y) <= eps &&
               std::fabs(p.z - sign * q.z) <= eps && std::fabs(p.w - sign * q.w) <= eps;
    };
    return close(a, b, 1.0f) || close(a, b, -1.0f);
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-6f) return identity();
    if (length == 1.0f) return *this;
    return {x / length, y / length, z / length, w / length};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = normalized();
    const double vector = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (vector < 1e-12) {
        degrees = 0.0f;
        axis = Vector3::right();
        return;
    }
    degrees = static_cast<float>(2.0 * std::atan2(vector, double(q.w)) * (180.0 / kPi));
    axis = {static_cast<float>(q.x / vector), static_cast<float>(q.y / vector), static_cast<float>(q.z / vector)};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // The rotation matrix of q applied to v.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << math_detail::Shortest(q.x) << ", " << math_detail::Shortest(q.y) << ", "
              << math_detail::Shortest(q.z) << ", " << math_detail::Shortest(q.w) << ')';
}

}  // namespace engine
