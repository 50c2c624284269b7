#pragma once

#include <string>
#include <string_view>

// Small conversions for the game server's messages.
class MethodExtensions {
public:
    MethodExtensions() = delete;

    // Keeps three decimals: value x 1000 to the nearest integer (an exact half to the even
    // integer), then / 1000, all in 32-bit floats. A product of 12.6 gives 0.013, of exactly
    // 12.5 gives 0.012.
    static float TwoDecimals(float value);
    // The text with every double-quote character removed.
    static std::string RemoveQuotes(std::string_view value);
};
