#include "engine/core/random.h"

namespace engine {

std::mt19937& Random::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Span in 64 bits so that the full int range cannot overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uniform_int_distribution<std::uint64_t> pick(0, span - 1);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick(Generator())));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 give an evenly spaced grid that includes both ends.
    const std::uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float maxInclusive) {
    const float t = value();
    return min + (maxInclusive - min) * t;
}

}  // namespace engine
