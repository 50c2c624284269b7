#include "engine/ui_draw/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/ui_draw/font_chain.h"

namespace engine::ui_draw {
namespace {

constexpr int kPadding = 1;

std::uint64_t KeyOf(int face, unsigned glyph, int pixelSize) {
    return (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(pixelSize) << 32) | glyph;
}

// A bitmap as straight RGBA, shrunk by an area average to width x height.
std::vector<std::uint8_t> ToRgba(const FT_Bitmap& bitmap, int width, int height) {
    const int sw = static_cast<int>(bitmap.width), sh = static_cast<int>(bitmap.rows);
    std::vector<float> sum(static_cast<std::size_t>(width * height * 4), 0.0f), weight(static_cast<std::size_t>(width * height), 0.0f);
    for (int y = 0; y < sh; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        const int ty = std::min(height - 1, y * height / std::max(sh, 1));
        for (int x = 0; x < sw; ++x) {
            const int tx = std::min(width - 1, x * width / std::max(sw, 1));
            float r = 1, g = 1, b = 1, a = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
                // Premultiplied blue, green, red, alpha.
                b = row[x * 4] / 255.0f;
                g = row[x * 4 + 1] / 255.0f;
                r = row[x * 4 + 2] / 255.0f;
                a = row[x * 4 + 3] / 255.0f;
            } else {
                a = row[x] / 255.0f;
                r = g = b = a;
            }
            float* cell = &sum[static_cast<std::size_t>((ty * width + tx) * 4)];
            cell[0] += r;
            cell[1] += g;
            cell[2] += b;
            cell[3] += a;
            weight[static_cast<std::size_t>(ty * width + tx)] += 1.0f;
        }
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height * 4), 0);
    for (int i = 0; i < width * height; ++i) {
        const float n = std::max(weight[static_cast<std::size_t>(i)], 1.0f);
        const float a = sum[static_cast<std::size_t>(i * 4 + 3)] / n;
        for (int c = 0; c < 3; ++c) {
            // Back from premultiplied to straight colour.
            const float v = a > 0.0f ? sum[static_cast<std::size_t>(i * 4 + c)] / n / a : 1.0f;
            out[static_cast<std::size_t>(i * 4 + c)] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        out[static_cast<std::size_t>(i * 4 + 3)] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() { Clear(); }

void GlyphAtlas::Clear() {
    pixels_.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    slots_.clear();
    // The top-left 2 x 2 texels stay white.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) std::fill_n(&pixels_[static_cast<std::size_t>((y * kSize + x) * 4)], 4, std::uint8_t{255});
    }
    shelfX_ = 2 + kPadding;
    shelfY_ = 0;
    shelfHeight_ = 2;
    ++version_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPadding > kSize || h + kPadding > kSize) return false;
    if (shelfX_ + w + kPadding > kSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const GlyphAtlas::Slot& GlyphAtlas::Get(int face, unsigned glyph, int pixelSize) {
    const std::uint64_t key = KeyOf(face, glyph, pixelSize);
    if (auto it = slots_.find(key); it != slots_.end()) return it->second;
    return slots_.emplace(key, Rasterise(face, glyph, pixelSize)).first->second;
}

GlyphAtlas::Slot GlyphAtlas::Rasterise(int faceIndex, unsigned glyph, int pixelSize) {
    Slot slot;
    FontChain* chain = FontChain::Shared();
    if (!chain || faceIndex < 0 || faceIndex >= chain->faceCount() || pixelSize <= 0) return slot;
    const FontChain::Face& face = chain->face(faceIndex);
    FT_Face raster = face.raster;
    float scale = 1.0f;
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (face.colourBitmaps) {
        // One strike of pictures, shrunk to the size wanted.
        if (FT_Select_Size(raster, 0) != 0) return slot;
        scale = static_cast<float>(pixelSize) / static_cast<float>(raster->size->metrics.y_ppem);
        flags = FT_LOAD_COLOR;
    } else {
        if (FT_Set_Pixel_Sizes(raster, 0, static_cast<FT_UInt>(pixelSize)) != 0) return slot;
        // Unhinted outlines keep the shapes and advances the shaper placed.
        flags = FT_LOAD_NO_HINTING;
    }
    if (FT_Load_Glyph(raster, glyph, flags) != 0) return slot;
    if (raster->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(raster->glyph, FT_RENDER_MODE_NORMAL) != 0) return slot;
    const FT_Bitmap& bitmap = raster->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return slot;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(bitmap.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(bitmap.rows) * scale)));
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) {
        // Full: start again; what was drawn before is rasterised anew when next drawn.
        Clear();
        if (!Place(w, h, x, y)) return slot;
    }
    const std::vector<std::uint8_t> rgba = ToRgba(bitmap, w, h);
    for (int row = 0; row < h; ++row) {
        std::copy_n(&rgba[static_cast<std::size_t>(row * w * 4)], w * 4, &pixels_[static_cast<std::size_t>(((y + row) * kSize + x) * 4)]);
    }
    ++version_;
    slot.u0 = static_cast<float>(x) / kSize;
    slot.v0 = static_cast<float>(y) / kSize;
    slot.u1 = static_cast<float>(x + w) / kSize;
    slot.v1 = static_cast<float>(y + h) / kSize;
    slot.left = static_cast<float>(raster->glyph->bitmap_left) * scale;
    slot.top = -static_cast<float>(raster->glyph->bitmap_top) * scale;
    slot.width = static_cast<float>(w);
    slot.height = static_cast<float>(h);
    slot.colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    slot.empty = false;
    return slot;
}

}  // namespace engine::ui_draw
