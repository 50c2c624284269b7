#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's one random source. Integer ranges exclude the top, float ranges include it.
// Tests seed it with InitState for repeatable runs.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // min <= result < max; min when max <= min.
    static int Range(int min, int maxExclusive);
    // min <= result <= max.
    static float Range(float min, float maxInclusive);
    // 0 <= result <= 1.
    static float value();

private:
    static std::mt19937& Generator();
};

}  // namespace engine
