#pragma once

#include <cstdint>
#include <vector>

// The game's icon, drawn in code: a rounded sky-blue tile with a grey oval track, its white
// centre line, the start line and an orange car on it. The hicolor icon files are made from
// this at build time.
namespace app_icon {

// The sizes of the hicolor theme we install, in pixels.
inline constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// A size x size picture, RGBA, top row first, edges smoothed by 4 x 4 samples per pixel.
std::vector<std::uint8_t> Draw(int size);

}  // namespace app_icon
