#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/image/jpeg.h"

// Pictures fetched from outside (account pictures): JPEG through libturbojpeg, PNG through
// libpng, told apart by their first bytes.
namespace picture_decode {

// Decodes JPEG or PNG bytes to RGBA (4 channels), rows top row first. Empty when the bytes
// are neither, are damaged, or hold more than maxPixels pixels.
std::optional<jpeg::Picture> Decode(std::span<const std::uint8_t> bytes, long long maxPixels = 4LL * 1024 * 1024);

}  // namespace picture_decode
