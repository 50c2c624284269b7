#pragma once

// Scalar helpers in 32-bit floats. Game rules compare float results exactly, so everything
// here is plain float arithmetic in the obvious order (no fused or reordered operations).

#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a subnormal); only a floor for Approximately.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float v) { return std::fabs(v); }
inline int Abs(int v) { return v < 0 ? -v : v; }
inline constexpr float Min(float a, float b) { return a < b ? a : b; }
inline constexpr float Max(float a, float b) { return a > b ? a : b; }
inline constexpr int Min(int a, int b) { return a < b ? a : b; }
inline constexpr int Max(int a, int b) { return a > b ? a : b; }
// 1 for zero and positive values, -1 for negative ones (never 0).
inline constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// t is clamped to 0..1.
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}
// Moves current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Relative comparison: equal within a millionth of the larger magnitude.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Nearest integer; exact halves go to the even neighbour (12.5 -> 12, 13.5 -> 14).
float RoundToEven(float v);
inline float Round(float v) { return RoundToEven(v); }
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }

inline float Sqrt(float v) { return std::sqrt(v); }
inline float Pow(float v, float p) { return std::pow(v, p); }
inline float Exp(float v) { return std::exp(v); }
inline float Log(float v) { return std::log(v); }
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline float Tan(float radians) { return std::tan(radians); }
inline float Asin(float v) { return std::asin(v); }
inline float Acos(float v) { return std::acos(v); }
inline float Atan(float v) { return std::atan(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }

// Wraps t into [0, length]: Repeat(7, 5) == 2, Repeat(-1, 5) == 4.
float Repeat(float t, float length);
// Goes back and forth between 0 and length as t grows.
float PingPong(float t, float length);
// Shortest signed difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp along the shorter way round the circle, in degrees.
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite ease between from and to, t clamped to 0..1.
float SmoothStep(float from, float to, float t);
// Critically damped approach of current to target within about smoothTime seconds;
// velocity carries state between calls; maxSpeed caps how fast the gap may close.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);

}  // namespace engine::Mathf
