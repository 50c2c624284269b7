#include "app/desktop/app_icon.h"

#include <algorithm>
#include <cmath>

namespace app_icon {
namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kSky{0.53f, 0.78f, 0.96f, 1.0f};
constexpr Rgba kGrass{0.42f, 0.74f, 0.36f, 1.0f};
constexpr Rgba kRoad{0.33f, 0.36f, 0.42f, 1.0f};
constexpr Rgba kLine{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kCar{1.0f, 0.62f, 0.12f, 1.0f};
constexpr Rgba kCarDark{0.86f, 0.45f, 0.05f, 1.0f};

// Distances below are in units of the icon's side (0..1, y down); negative is inside.

// A box centred at (cx, cy), half sizes hx, hy, corners rounded by radius.
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    const float qx = std::fabs(x - cx) - hx + radius;
    const float qy = std::fabs(y - cy) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The track's middle line: a stadium (two half circles joined by straights).
float Stadium(float x, float y) {
    constexpr float kHalfStraight = 0.16f, kRadius = 0.22f;
    const float dx = std::max(std::fabs(x - 0.5f) - kHalfStraight, 0.0f);
    return std::hypot(dx, y - 0.52f) - kRadius;
}

// Colour of one sample point.
Rgba Sample(float x, float y) {
    if (RoundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.2f) > 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    Rgba colour = y < 0.3f ? kSky : kGrass;
    const float track = std::fabs(Stadium(x, y));
    if (track < 0.085f) colour = kRoad;
    // The dashed centre line along the straights and curves, left out near the car.
    const bool dash = std::fmod(std::atan2(y - 0.52f, x - 0.5f) + 4.0f, 0.5f) < 0.25f;
    if (track < 0.012f && dash) colour = kLine;
    // The start line across the bottom straight.
    if (std::fabs(x - 0.44f) < 0.014f && track < 0.085f && y > 0.52f) colour = kLine;
    // The car on the top straight, heading right.
    if (RoundedBox(x, y, 0.56f, 0.31f, 0.1f, 0.055f, 0.03f) < 0.0f) colour = kCar;
    if (RoundedBox(x, y, 0.59f, 0.31f, 0.035f, 0.04f, 0.015f) < 0.0f) colour = kCarDark;
    return colour;
}

std::uint8_t Byte(float channel) { return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<std::uint8_t> Draw(int size) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Colours are summed weighted by their cover, so that edges fade rather than darken.
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
                    const Rgba c = Sample(x, y);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
            const float cover = a > 0.0f ? a : 1.0f;
            out[0] = Byte(r / cover);
            out[1] = Byte(g / cover);
            out[2] = Byte(b / cover);
            out[3] = Byte(a / (kSamples * kSamples));
        }
    }
    return pixels;
}

}  // namespace app_icon
