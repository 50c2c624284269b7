#include "codec/image/jpeg.h"

#include <memory>

#include <turbojpeg.h>

namespace jpeg {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

}  // namespace

std::optional<std::vector<std::uint8_t>> Encode(std::span<const std::uint8_t> pixels, int width, int height, int channels,
                                                int quality, bool bottomUp) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4) || quality < 1 || quality > 100) return std::nullopt;
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels);
    if (pixels.size() < needed) return std::nullopt;
    Handle handle(tjInitCompress());
    if (!handle) return std::nullopt;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int format = channels == 3 ? TJPF_RGB : TJPF_RGBA;
    const int flags = (bottomUp ? TJFLAG_BOTTOMUP : 0) | TJFLAG_ACCURATEDCT;
    const int failed = tjCompress2(handle.get(), pixels.data(), width, 0, height, format, &out, &size, TJSAMP_420, quality, flags);
    std::optional<std::vector<std::uint8_t>> result;
    if (failed == 0 && out) result.emplace(out, out + size);
    tjFree(out);
    return result;
}

std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, long long maxPixels) {
    if (bytes.empty()) return std::nullopt;
    Handle handle(tjInitDecompress());
    if (!handle) return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colorspace) != 0) {
        return std::nullopt;
    }
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > maxPixels) return std::nullopt;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), picture.pixels.data(), width, 0, height,
                      TJPF_RGB, TJFLAG_ACCURATEDCT) != 0) {
        // A damaged tail still gives most of a picture; only a hard failure is refused.
        if (tjGetErrorCode(handle.get()) != TJERR_WARNING) return std::nullopt;
    }
    return picture;
}

}  // namespace jpeg
