#pragma once

// Locale-independent float text shared by the math types' ToString and stream output.

#include <string>

namespace engine::math_detail {

// Fixed notation with the given number of decimals ("0.50", "-1.00").
std::string Fixed(float v, int decimals);
// Shortest text that reads back as the same float ("0.1", "1e-07").
std::string Shortest(float v);

}  // namespace engine::math_detail
