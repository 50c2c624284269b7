#include "game/headless/frame_clock.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators"): the
// same numbers from every compiler and standard library.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::optional<float> ReadSeconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value) || value <= 0.0f) return std::nullopt;
    return value;
}

}  // namespace

FrameClock::FrameClock(float seconds) : low_(seconds), high_(seconds), state_(0) {}

FrameClock::FrameClock(float low, float high, std::uint32_t seed) : low_(low), high_(high), state_(seed) {}

std::optional<FrameClock> FrameClock::Parse(const std::string& text, std::uint32_t seed) {
    // The dash of a range comes after its first number, never first.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        const std::optional<float> seconds = ReadSeconds(text);
        if (!seconds) return std::nullopt;
        return FrameClock(*seconds);
    }
    const std::optional<float> low = ReadSeconds(text.substr(0, dash));
    const std::optional<float> high = ReadSeconds(text.substr(dash + 1));
    if (!low || !high || *high < *low) return std::nullopt;
    return FrameClock(*low, *high, seed);
}

float FrameClock::Next() {
    ++frames_;
    if (low_ == high_) return low_;
    // 24 random bits: every float step of [0, 1] with both ends reachable.
    const float share = static_cast<float>(SplitMix(state_) >> 40) / static_cast<float>((1u << 24) - 1u);
    return low_ + (high_ - low_) * share;
}
