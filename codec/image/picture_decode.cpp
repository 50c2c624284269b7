#include "codec/image/picture_decode.h"

#include <png.h>

#include <cstring>

namespace picture_decode {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::optional<jpeg::Picture> DecodePng(std::span<const std::uint8_t> bytes, long long maxPixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    if (image.width == 0 || image.height == 0 ||
        static_cast<long long>(image.width) * static_cast<long long>(image.height) > maxPixels) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    jpeg::Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.channels = 4;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

}  // namespace

std::optional<jpeg::Picture> Decode(std::span<const std::uint8_t> bytes, long long maxPixels) {
    if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
        return DecodePng(bytes, maxPixels);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        auto rgb = jpeg::Decode(bytes, maxPixels);
        if (!rgb) return std::nullopt;
        jpeg::Picture picture;
        picture.width = rgb->width;
        picture.height = rgb->height;
        picture.channels = 4;
        picture.pixels.reserve(static_cast<std::size_t>(rgb->width) * static_cast<std::size_t>(rgb->height) * 4);
        for (std::size_t i = 0; i + 2 < rgb->pixels.size(); i += 3) {
            picture.pixels.insert(picture.pixels.end(), {rgb->pixels[i], rgb->pixels[i + 1], rgb->pixels[i + 2], 255});
        }
        return picture;
    }
    return std::nullopt;
}

}  // namespace picture_decode
