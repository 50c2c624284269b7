#include "game/shell/method_extensions.h"

#include "engine/math/mathf.h"

float MethodExtensions::TwoDecimals(float value) {
    // 32-bit product, rounded to the nearest integer with exact halves to the even one.
    const float product = value * 1000.0f;
    return engine::Mathf::RoundToEven(product) / 1000.0f;
}

std::string MethodExtensions::RemoveQuotes(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '"') out.push_back(c);
    }
    return out;
}
