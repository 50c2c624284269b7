#include "engine/ui_draw/bidi_levels.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace engine::ui_draw {

std::vector<int> BidiLevels(std::u32string_view text) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<int> levels(text.size(), 0);
    if (n == 0) return levels;
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> found(text.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, found.data()) == 0) return levels;
    for (std::size_t i = 0; i < text.size(); ++i) levels[i] = found[i];
    return levels;
}

std::vector<std::size_t> VisualOrder(const std::vector<int>& levels) {
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (levels.empty()) return order;
    const int highest = *std::max_element(levels.begin(), levels.end());
    int lowestOdd = highest + 1;
    for (int level : levels) {
        if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
    }
    // From the highest level down to the lowest odd one, every run of items at that level or
    // above is reversed.
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && levels[order[end]] >= level) ++end;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

}  // namespace engine::ui_draw
