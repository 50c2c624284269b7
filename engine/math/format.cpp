#include "engine/math/format.h"

#include <charconv>

namespace engine {

namespace math_detail {

std::string Fixed(float v, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) return "?";
    return std::string(buffer, result.ptr);
}

std::string Shortest(float v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (result.ec != std::errc{}) return "?";
    return std::string(buffer, result.ptr);
}

}  // namespace math_detail

}  // namespace engine
