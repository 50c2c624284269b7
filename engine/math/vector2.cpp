#include "engine/math/vector2.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/format.h"
#include "engine/math/mathf.h"

namespace engine {

float Vector2::magnitude() const { return std::sqrt(x * x + y * y); }

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    if (length > 1e-5f) return *this / length;
    return zero();
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float distance = delta.magnitude();
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

std::string Vector2::ToString() const {
    return "(" + math_detail::Fixed(x, 2) + ", " + math_detail::Fixed(y, 2) + ")";
}

float& Vector2::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Vector2 index");
    }
}

float Vector2::operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << '(' << math_detail::Shortest(v.x) << ", " << math_detail::Shortest(v.y) << ')';
}

}  // namespace engine
