// Picture handling without a graphics context: shrinking, encoding, decoding, and a capture
// that delivers nothing.

#include <memory>
#include <gtest/gtest.h>

#include <vector>

#include "codec/image/base64.h"
#include "codec/image/jpeg.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/saves/read_screen.h"

using engine::Color;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

// A picture in which every texel differs: red follows x, green follows y.
std::shared_ptr<Texture2D> Gradient(int w, int h, TextureFormat format) {
    auto picture = std::make_shared<Texture2D>(w, h, format);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) picture->SetPixel(x, y, Color(static_cast<float>(x) / static_cast<float>(w - 1), static_cast<float>(y) / static_cast<float>(h - 1), 0.5f, 1.0f));
    }
    picture->Apply();
    return picture;
}

}  // namespace

TEST(ReadScreen, ScaleSamplesAtTheCornersOfTheDestinationPixels) {
    for (auto format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
        const auto source = Gradient(300, 170, format);
        const auto scaled = ReadScreen::ScaleTexture(*source, 256, 256);
        ASSERT_EQ(scaled->width(), 256);
        ASSERT_EQ(scaled->height(), 256);
        EXPECT_EQ(scaled->format(), format);
        EXPECT_TRUE(scaled->mipChain());
        EXPECT_EQ(scaled->GetPixels().size(), 65536u);
        // Pixel 257 is (1, 1): sampled at (1/256, 1/256), not at a pixel centre.
        const auto near = [](const Color& a, const Color& b) {
            return std::abs(a.r - b.r) <= 1.0f / 255.0f && std::abs(a.g - b.g) <= 1.0f / 255.0f;
        };
        EXPECT_TRUE(near(scaled->GetPixel(1, 1), source->GetPixelBilinear(1.0f / 256.0f, 1.0f / 256.0f)));
        EXPECT_TRUE(near(scaled->GetPixel(0, 0), source->GetPixelBilinear(0.0f, 0.0f)));
        EXPECT_TRUE(near(scaled->GetPixel(255, 128), source->GetPixelBilinear(255.0f / 256.0f, 0.5f)));
    }
}

TEST(ReadScreen, SameSizeScaleOfStripesLandsBetweenTexels) {
    // White and black columns: a sample at a pixel's centre would copy its column, a sample
    // at its corner sits halfway between two columns and reads grey everywhere.
    Texture2D stripes(256, 256, TextureFormat::RGB24);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) stripes.SetPixel(x, y, x % 2 == 0 ? Color::white() : Color::black());
    }
    const auto scaled = ReadScreen::ScaleTexture(stripes, 256, 256);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {2, 7}, {128, 64}, {255, 255}}) {
        EXPECT_NEAR(scaled->GetPixel(x, y).r, 0.5f, 1.0f / 255.0f) << x << "," << y;
    }
}

TEST(ReadScreen, EncodedPictureIsBase64OfAJpegThatDecodesToTheSameSize) {
    const auto picture = ReadScreen::ScaleTexture(*Gradient(64, 64, TextureFormat::RGB24), 256, 256);
    const std::string text = ReadScreen::TextureToString(*picture);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto bytes = base64::Decode(text).value();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xff);
    EXPECT_EQ(bytes[1], 0xd8);
    const auto sprite = ReadScreen::StringToSprite(text);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 256);
    EXPECT_EQ(sprite->height(), 256);
    EXPECT_EQ(sprite->format(), TextureFormat::RGB24);
    // Rows keep their place: bottom-left dark red and green, top-right bright (JPEG loss aside).
    const Color low = sprite->GetPixel(2, 2);
    const Color high = sprite->GetPixel(250, 250);
    EXPECT_LT(low.r, 0.1f);
    EXPECT_LT(low.g, 0.1f);
    EXPECT_GT(high.r, 0.85f);
    EXPECT_GT(high.g, 0.85f);
}

TEST(ReadScreen, TextThatIsNotAPictureGivesNoSprite) {
    engine::LogCapture log;
    EXPECT_EQ(ReadScreen::StringToSprite("not base64!"), nullptr);
    EXPECT_EQ(ReadScreen::StringToSprite(base64::Encode(std::vector<std::uint8_t>{1, 2, 3, 4})), nullptr);
    EXPECT_EQ(ReadScreen::StringToSprite(""), nullptr);
    EXPECT_TRUE(log.Contains("not base64"));
    EXPECT_TRUE(log.Contains("not a JPEG"));
}

TEST(ReadScreen, HeadlessCaptureDeliversNoPictureAtOnce) {
    engine::Engine engine;
    ReadScreen& reader = engine::GameObject::Create("Saves").AddComponent<ReadScreen>();
    int calls = 0;
    std::shared_ptr<Texture2D> got = std::make_shared<Texture2D>(1, 1);
    reader.StartCoroutine(reader.CaptureScreen([&](std::shared_ptr<Texture2D> picture) {
        ++calls;
        got = std::move(picture);
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(calls, 1);
}
