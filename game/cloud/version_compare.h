#pragma once

#include <optional>
#include <string_view>

// Version texts such as "1.10" or "2.0.3": whole numbers joined by dots. Compared part by
// part as numbers, so 1.10 is newer than 1.9; missing parts count as 0 (1.5 equals 1.5.0).
namespace version_compare {

// -1, 0 or 1 as a is older than, equal to or newer than b; empty when either text is not a
// dotted version.
std::optional<int> Compare(std::string_view a, std::string_view b);

}  // namespace version_compare
