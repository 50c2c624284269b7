#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"

namespace engine {

// PNG files of pictures, for screenshots that people look at. 8-bit RGB or RGBA,
// zlib-compressed, no filtering.
namespace png {

// The file bytes of a width x height picture whose rows are given top row first, channels
// 3 (RGB) or 4 (RGBA) bytes per pixel. Throws std::invalid_argument on a size mismatch.
std::vector<std::uint8_t> Encode(int width, int height, int channels, const std::vector<std::uint8_t>& topRowFirst);
// The file bytes of a picture (flipping its bottom-first rows).
std::vector<std::uint8_t> Encode(const Texture2D& picture);
// Writes the picture to path; false (with a log line) when the file could not be written.
bool Write(const std::string& path, const Texture2D& picture);

}  // namespace png
}  // namespace engine
