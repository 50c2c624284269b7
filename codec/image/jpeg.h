#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// JPEG pictures through libturbojpeg, on plain pixel arrays.
namespace jpeg {

// 8-bit pixels, `channels` per pixel (3: red, green, blue; 4: red, green, blue, alpha),
// rows top row first.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> pixels;
};

// Encodes width x height pixels of 3 or 4 channels (alpha is dropped) with 4:2:0 chroma at
// the given quality (1..100). bottomUp: the rows are stored bottom row first. Empty on a
// size or channel count the encoder refuses, or when pixels is too short.
std::optional<std::vector<std::uint8_t>> Encode(std::span<const std::uint8_t> pixels, int width, int height, int channels,
                                                int quality, bool bottomUp);

// Decodes a JPEG to RGB (3 channels), rows top row first. Empty when the bytes are not a
// JPEG the decoder can read, or when width x height exceeds maxPixels.
std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, long long maxPixels = 16LL * 1024 * 1024);

}  // namespace jpeg
