#pragma once

#include <algorithm>

// The start menu's rule for the grid's size, for what is typed into its editors and for what
// was stored from them (a stored value may have been changed outside the game).
namespace grid_size {

// Even, at least 4, at most maxSizeXZ (an odd largest width gives the even width below it).
inline int Width(int entered, int maxSizeXZ) {
    if (entered <= 3) return 4;
    int v = std::min(entered, maxSizeXZ);
    if (v % 2 != 0) v -= 1;
    return v;
}

// At least 1, at most maxSizeY.
inline int Levels(int entered, int maxSizeY) { return entered <= 0 ? 1 : std::min(entered, maxSizeY); }

}  // namespace grid_size
