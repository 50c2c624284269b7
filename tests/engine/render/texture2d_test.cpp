#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/render/texture2d.h"

using namespace engine;

namespace {

// A 2x2 picture whose red channel is 0, 1 on the bottom row and 0.4, 0.8 on the top row.
std::unique_ptr<Texture2D> Checker(TextureWrapMode wrap) {
    auto tex = std::make_unique<Texture2D>(2, 2, TextureFormat::RGBA32);
    tex->wrapMode = wrap;
    tex->SetPixels({Color(0, 0, 0, 1), Color(1, 0, 0, 1), Color(0.4f, 0, 0, 1), Color(0.8f, 0, 0, 1)});
    return tex;
}

struct BilinearCase {
    TextureWrapMode wrap;
    float u, v;
    float red;
};

}  // namespace

TEST(Texture2D, BilinearSamplingTable) {
    const float q0 = 0.0f, q1 = 1.0f, q2 = 102.0f / 255.0f, q3 = 204.0f / 255.0f;
    const BilinearCase cases[] = {
        // Texel centres read the texel itself.
        {TextureWrapMode::Clamp, 0.25f, 0.25f, q0},
        {TextureWrapMode::Clamp, 0.75f, 0.25f, q1},
        {TextureWrapMode::Clamp, 0.25f, 0.75f, q2},
        {TextureWrapMode::Clamp, 0.75f, 0.75f, q3},
        // Half way between centres.
        {TextureWrapMode::Clamp, 0.5f, 0.25f, (q0 + q1) / 2},
        {TextureWrapMode::Clamp, 0.5f, 0.5f, (q0 + q1 + q2 + q3) / 4},
        // A quarter of the way from texel 0 to texel 1.
        {TextureWrapMode::Clamp, 0.375f, 0.25f, q0 * 0.75f + q1 * 0.25f},
        // Past the border: clamp repeats the edge texel, repeat blends with the far side.
        {TextureWrapMode::Clamp, 0.0f, 0.25f, q0},
        {TextureWrapMode::Repeat, 0.0f, 0.25f, (q0 + q1) / 2},
        {TextureWrapMode::Clamp, 1.0f, 0.25f, q1},
        {TextureWrapMode::Repeat, 1.0f, 0.25f, (q0 + q1) / 2},
        {TextureWrapMode::Clamp, 0.0f, 0.0f, q0},
        {TextureWrapMode::Repeat, 0.0f, 0.0f, (q0 + q1 + q2 + q3) / 4},
        // Repeat: a whole turn further reads the same.
        {TextureWrapMode::Repeat, 1.75f, -0.75f, q1},
    };
    for (const auto& c : cases) {
        const auto tex = Checker(c.wrap);
        EXPECT_NEAR(tex->GetPixelBilinear(c.u, c.v).r, c.red, 1e-5f)
            << "u=" << c.u << " v=" << c.v << " wrap=" << static_cast<int>(c.wrap);
    }
}

TEST(Texture2D, PixelsAreStoredBottomRowFirst) {
    Texture2D tex(3, 2, TextureFormat::RGB24);
    tex.SetPixel(2, 1, Color(1, 0.5f, 0));
    // Row 1 (top), column 2: bytes 3 * (1 * 3 + 2).
    EXPECT_EQ(tex.rawData()[15], 255);
    EXPECT_EQ(tex.rawData()[16], 128);
    EXPECT_EQ(tex.rawData()[17], 0);
    EXPECT_EQ(tex.GetPixels()[5], tex.GetPixel(2, 1));
}

TEST(Texture2D, Rgb24ReadsOpaqueAndDropsAlpha) {
    Texture2D tex(1, 1, TextureFormat::RGB24);
    tex.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(tex.rawData().size(), 3u);
    EXPECT_EQ(tex.GetPixel(0, 0).a, 1.0f);
    EXPECT_NEAR(tex.GetPixel(0, 0).g, 0.4f, 0.5f / 255.0f);
}

TEST(Texture2D, ChannelsOutsideZeroToOneAreClamped) {
    Texture2D tex(1, 1);
    tex.SetPixel(0, 0, Color(2.0f, -1.0f, 0.5f, 1.5f));
    EXPECT_EQ(tex.rawData()[0], 255);
    EXPECT_EQ(tex.rawData()[1], 0);
    EXPECT_EQ(tex.rawData()[2], 128);
    EXPECT_EQ(tex.rawData()[3], 255);
}

TEST(Texture2D, SetPixelsChecksTheCount) {
    Texture2D tex(2, 2);
    EXPECT_THROW(tex.SetPixels(std::vector<Color>(3)), std::invalid_argument);
    EXPECT_THROW(tex.SetPixels(1, 1, 2, 1, std::vector<Color>(2)), std::out_of_range);
    tex.SetPixels(1, 0, 1, 2, {Color::red(), Color::blue()});
    EXPECT_EQ(tex.GetPixel(1, 0), Color::red());
    EXPECT_EQ(tex.GetPixel(1, 1), Color::blue());
    EXPECT_EQ(tex.GetPixel(0, 0), Color::clear());
}

TEST(Texture2D, ApplyMarksThePixelsForUpload) {
    Texture2D tex(4, 4);
    const auto before = tex.version();
    tex.Apply();
    EXPECT_NE(tex.version(), before);
}

// A picture painted on first use: nothing runs until the pixels are read, changed or asked for
// by the renderer; then the paint runs once, before the change that asked for it.
TEST(Texture2D, APaintOnFirstUseRunsOnceWhenThePixelsAreNeeded) {
    struct Case {
        const char* what;
        std::function<void(Texture2D&)> use;
        // The red channel of pixel (0, 0) afterwards.
        float red;
    };
    const Case cases[] = {
        {"reading a pixel", [](Texture2D& t) { t.GetPixel(0, 0); }, 0.2f},
        {"reading all pixels", [](Texture2D& t) { t.GetPixels(); }, 0.2f},
        {"sampling", [](Texture2D& t) { t.GetPixelBilinear(0.5f, 0.5f); }, 0.2f},
        {"the raw bytes", [](Texture2D& t) { static_cast<const Texture2D&>(t).rawData(); }, 0.2f},
        {"the renderer's version check", [](Texture2D& t) { t.version(); }, 0.2f},
        {"a pixel set over it", [](Texture2D& t) { t.SetPixel(0, 0, Color(1, 0, 0, 1)); }, 1.0f},
        {"a block set over it", [](Texture2D& t) { t.SetPixels(0, 0, 1, 1, {Color(0.6f, 0, 0, 1)}); }, 0.6f},
    };
    for (const Case& c : cases) {
        Texture2D tex(2, 2);
        int paints = 0;
        tex.PaintOnFirstUse([&paints](Texture2D& t) {
            ++paints;
            t.SetPixels({Color(0.2f, 0, 0, 1), Color(0.2f, 0, 0, 1), Color(0.2f, 0, 0, 1), Color(0.2f, 0, 0, 1)});
            t.Apply();
        });
        EXPECT_EQ(paints, 0) << c.what;
        EXPECT_EQ(tex.width(), 2) << c.what;
        EXPECT_EQ(paints, 0) << c.what;
        c.use(tex);
        EXPECT_EQ(paints, 1) << c.what;
        EXPECT_NEAR(tex.GetPixel(0, 0).r, c.red, 0.01f) << c.what;
        EXPECT_NEAR(tex.GetPixel(1, 1).r, 0.2f, 0.01f) << c.what;
        EXPECT_EQ(paints, 1) << c.what;
    }
}

// The renderer uploads when the version moved since its last upload: a picture painted late
// still reads as changed after the version it first saw.
TEST(Texture2D, APaintedPictureIsNewerThanTheBlankOne) {
    Texture2D blank(2, 2);
    Texture2D painted(2, 2);
    painted.PaintOnFirstUse([](Texture2D& t) {
        t.SetPixel(0, 0, Color::white());
        t.Apply();
    });
    EXPECT_GT(painted.version(), blank.version());
    EXPECT_EQ(painted.rawData()[0], 255);
}
