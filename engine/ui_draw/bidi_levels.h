#pragma once

#include <string_view>
#include <vector>

namespace engine::ui_draw {

// The Unicode bidirectional embedding level of each character of a left-to-right paragraph
// (FriBidi): even levels run left to right, odd ones right to left (Hebrew, Arabic).
std::vector<int> BidiLevels(std::u32string_view text);

// Visual order of items given their levels (the reordering rule L2): the indices of the items
// from left to right.
std::vector<std::size_t> VisualOrder(const std::vector<int>& levels);

}  // namespace engine::ui_draw
