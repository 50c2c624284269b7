#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "codec/image/jpeg.h"

namespace {

// A picture whose left half is red and right half blue, with a green bottom strip (rows are
// bottom row first when bottomUp is used).
std::vector<std::uint8_t> Halves(int width, int height, int channels) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * channels)];
            const bool bottom = y < height / 4;
            p[0] = bottom ? 0 : (x < width / 2 ? 255 : 0);
            p[1] = bottom ? 255 : 0;
            p[2] = bottom ? 0 : (x < width / 2 ? 0 : 255);
            if (channels == 4) p[3] = 128;
        }
    }
    return pixels;
}

bool Near(const std::uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
}

}  // namespace

TEST(Jpeg, RoundTripKeepsSizeAndColoursAndFlipsBottomUpRows) {
    for (int channels : {3, 4}) {
        const auto pixels = Halves(64, 48, channels);
        const auto bytes = jpeg::Encode(pixels, 64, 48, channels, 75, true);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_GE(bytes->size(), 4u);
        EXPECT_EQ((*bytes)[0], 0xff);
        EXPECT_EQ((*bytes)[1], 0xd8);
        const auto picture = jpeg::Decode(*bytes);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 64);
        EXPECT_EQ(picture->height, 48);
        EXPECT_EQ(picture->channels, 3);
        ASSERT_EQ(picture->pixels.size(), 64u * 48u * 3u);
        // Decoded rows are top first: the green strip that was at the bottom is last.
        auto at = [&](int x, int yFromTop) { return &picture->pixels[static_cast<std::size_t>((yFromTop * 64 + x) * 3)]; };
        EXPECT_TRUE(Near(at(8, 4), 255, 0, 0));
        EXPECT_TRUE(Near(at(56, 4), 0, 0, 255));
        EXPECT_TRUE(Near(at(32, 46), 0, 255, 0));
    }
}

TEST(Jpeg, HigherQualityGivesMoreBytes) {
    std::vector<std::uint8_t> noise(128 * 128 * 3);
    unsigned seed = 7;
    for (auto& b : noise) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    const auto low = jpeg::Encode(noise, 128, 128, 3, 20, false);
    const auto mid = jpeg::Encode(noise, 128, 128, 3, 75, false);
    const auto high = jpeg::Encode(noise, 128, 128, 3, 98, false);
    ASSERT_TRUE(low && mid && high);
    EXPECT_LT(low->size(), mid->size());
    EXPECT_LT(mid->size(), high->size());
}

TEST(Jpeg, RefusesBadInput) {
    const std::vector<std::uint8_t> few(10, 0);
    EXPECT_FALSE(jpeg::Encode(few, 4, 4, 3, 75, false).has_value());
    EXPECT_FALSE(jpeg::Encode(Halves(4, 4, 3), 4, 4, 2, 75, false).has_value());
    EXPECT_FALSE(jpeg::Encode(Halves(4, 4, 3), 4, 4, 3, 0, false).has_value());
    EXPECT_FALSE(jpeg::Decode(std::vector<std::uint8_t>{}).has_value());
    EXPECT_FALSE(jpeg::Decode(std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}).has_value());
    // A real JPEG cut to its first bytes.
    const auto whole = jpeg::Encode(Halves(64, 64, 3), 64, 64, 3, 75, false).value();
    EXPECT_FALSE(jpeg::Decode(std::span(whole).first(20)).has_value());
    // Larger than the caller allows.
    EXPECT_FALSE(jpeg::Decode(whole, 64 * 63).has_value());
}
