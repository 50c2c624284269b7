#include "engine/render/png_writer.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/services/log.h"

namespace engine::png {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data, then the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(data.size() + 4));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> Encode(int width, int height, int channels, const std::vector<std::uint8_t>& topRowFirst) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4)) throw std::invalid_argument("png::Encode: bad picture shape");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (topRowFirst.size() != rowBytes * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("png::Encode: pixel bytes do not match the size");
    }
    // Every row starts with its filter type; 0 is "none".
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto* row = topRowFirst.data() + rowBytes * static_cast<std::size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        throw std::runtime_error("png::Encode: zlib failed");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8; colour type 2 (RGB) or 6 (RGBA); deflate; adaptive filters; no interlace.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 3 ? 2 : 6), 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

std::vector<std::uint8_t> Encode(const Texture2D& picture) {
    const int channels = picture.bytesPerPixel();
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> flipped(picture.rawData().size());
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(flipped.data() + rowBytes * static_cast<std::size_t>(y),
                    picture.rawData().data() + rowBytes * static_cast<std::size_t>(picture.height() - 1 - y), rowBytes);
    }
    return Encode(picture.width(), picture.height(), channels, flipped);
}

bool Write(const std::string& path, const Texture2D& picture) {
    const std::vector<std::uint8_t> bytes = Encode(picture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        Log::Line("Could not write the picture ", path);
        return false;
    }
    return true;
}

}  // namespace engine::png
