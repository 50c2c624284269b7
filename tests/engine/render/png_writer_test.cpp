#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/png_writer.h"

using namespace engine;

namespace {

std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcOk;
};

// Splits a PNG file into its chunks, checking each CRC.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& file) {
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = ReadU32(file, at);
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        c.data.assign(file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(at + 8 + length));
        const uLong crc = crc32(0L, &file[at + 4], length + 4);
        c.crcOk = crc == ReadU32(file, at + 8 + length);
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return chunks;
}

}  // namespace

TEST(Png, PictureRoundTripsThroughTheFileLayout) {
    // 3x2 RGB picture; the top row is red, green, blue.
    Texture2D tex(3, 2, TextureFormat::RGB24);
    tex.SetPixels({Color::white(), Color::black(), Color::gray(), Color::red(), Color::green(), Color::blue()});
    const auto file = png::Encode(tex);

    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(std::memcmp(file.data(), signature, 8), 0);

    const auto chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    for (const auto& c : chunks) EXPECT_TRUE(c.crcOk) << c.type;
    EXPECT_EQ(ReadU32(chunks[0].data, 0), 3u);
    EXPECT_EQ(ReadU32(chunks[0].data, 4), 2u);
    EXPECT_EQ(chunks[0].data[8], 8);
    EXPECT_EQ(chunks[0].data[9], 2);

    std::vector<std::uint8_t> raw(2 * (1 + 9));
    uLongf size = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &size, chunks[1].data.data(), static_cast<uLong>(chunks[1].data.size())), Z_OK);
    ASSERT_EQ(size, raw.size());
    const std::vector<std::uint8_t> expected = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                                                0, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    EXPECT_EQ(raw, expected);
}

TEST(Png, RgbaKeepsAlpha) {
    Texture2D tex(1, 1, TextureFormat::RGBA32);
    tex.SetPixel(0, 0, Color(1, 0, 0, 0.5f));
    const auto chunks = Chunks(png::Encode(tex));
    EXPECT_EQ(chunks[0].data[9], 6);
    std::vector<std::uint8_t> raw(5);
    uLongf size = 5;
    ASSERT_EQ(uncompress(raw.data(), &size, chunks[1].data.data(), static_cast<uLong>(chunks[1].data.size())), Z_OK);
    EXPECT_EQ(raw[4], 128);
}

TEST(Png, MismatchedBytesAreRefused) {
    EXPECT_THROW(png::Encode(2, 2, 3, std::vector<std::uint8_t>(11)), std::invalid_argument);
    EXPECT_THROW(png::Encode(2, 2, 2, std::vector<std::uint8_t>(8)), std::invalid_argument);
}

TEST(Png, UnwritablePathReportsFailure) {
    Texture2D tex(1, 1);
    EXPECT_FALSE(png::Write("/nonexistent-folder/for/sure/x.png", tex));
}
