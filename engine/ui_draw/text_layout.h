#pragma once

#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/ui/text.h"
#include "engine/ui_draw/text_shaper.h"

struct ImFont;

namespace engine::ui_draw {

// A stretch of one style placed on a line: with a font, ready for ImDrawList::AddText; without
// one, as glyphs shaped from the font chain.
struct PlacedRun {
    std::string text;
    ImFont* font = nullptr;
    // ImGui's size (line height) in draw-list units.
    float size = 0.0f;
    // Top-left corner of the run's line box in draw-list units (y grows downwards).
    float x = 0.0f;
    float y = 0.0f;
    // Shaped runs: the glyphs from x on the baseline, the em in draw-list units, the baseline's y.
    std::vector<ShapedGlyph> glyphs;
    float em = 0.0f;
    float baseline = 0.0f;
};

// A label laid out in a box: runs wrapped at spaces to the box width, lines stacked and the
// block aligned inside the box by its anchor. A word longer than the box is broken between
// characters.
struct TextLayout {
    std::vector<PlacedRun> runs;
    // Where a caret after the last character stands: its x, the top of the last line and
    // that line's height.
    float endX = 0.0f;
    float endTop = 0.0f;
    float endHeight = 0.0f;
    // Size of the laid-out block.
    float width = 0.0f;
    float height = 0.0f;
};

// Lays out styled runs inside box (draw-list units, y down: box.y is the top edge).
// unitScale turns font sizes into draw-list units; pixelScale turns draw-list units into
// screen pixels for picking the sharpest rasterised face.
TextLayout LayOutText(const std::vector<ui::TextRun>& runs, int baseFontSize, bool baseBold, ui::TextAnchor alignment,
                      const Rect& box, float unitScale, float pixelScale);

}  // namespace engine::ui_draw
