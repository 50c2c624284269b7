#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::ui_draw {

// The pictures of shaped glyphs, rasterised with FreeType the first time they are drawn at a
// size and kept in one RGBA picture: coverage glyphs as white with that alpha (tinted when
// drawn), colour glyphs (emoji) in their own colours. When the picture is full it starts
// again empty and version() moves on; renderers upload it whenever version() changed.
class GlyphAtlas {
public:
    static constexpr int kSize = 1024;

    struct Slot {
        // Texture coordinates of the picture.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // Its box from the pen on the baseline, in pixels (y down from the baseline).
        float left = 0, top = 0, width = 0, height = 0;
        // Colour glyphs are not tinted.
        bool colour = false;
        bool empty = true;
    };

    static GlyphAtlas& Shared();

    // The glyph of a font-chain face at a pixel size (its em), rasterised if new.
    const Slot& Get(int face, unsigned glyph, int pixelSize);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    unsigned version() const { return version_; }
    // Where in the picture is plain white, for untextured fills drawn with it bound.
    float whiteU() const { return 0.5f / kSize; }

private:
    GlyphAtlas();
    Slot Rasterise(int face, unsigned glyph, int pixelSize);
    // Room for a w x h picture; false when the picture is full.
    bool Place(int w, int h, int& x, int& y);
    void Clear();

    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Slot> slots_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    unsigned version_ = 1;
};

}  // namespace engine::ui_draw
