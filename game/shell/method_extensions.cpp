#include "game/shell/method_extensions.h"

#include <cmath>

namespace {

// Rounds to the nearest integer, exact halves to the even one, whatever the FPU rounding
// mode is set to. A zero result keeps the sign of the input (-0.3 gives -0), as the usual
// engine rounding does.
float RoundHalfToEven(float value) {
    float down = std::floor(value);
    float fraction = value - down;  // exact for every finite float
    float rounded;
    if (fraction > 0.5f) {
        rounded = down + 1.0f;
    } else if (fraction < 0.5f) {
        rounded = down;
    } else {
        rounded = std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
    }
    return rounded == 0.0f ? std::copysign(0.0f, value) : rounded;
}

}  // namespace

float MethodExtensions::TwoDecimals(float value) {
    const float product = value * 1000.0f;
    return RoundHalfToEven(product) / 1000.0f;
}

std::string MethodExtensions::RemoveQuotes(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '"') out.push_back(c);
    }
    return out;
}
