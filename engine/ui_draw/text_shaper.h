#pragma once

#include <string_view>
#include <vector>

namespace engine::ui_draw {

// One glyph of shaped text: which face of the font chain and which of its glyphs, and where it
// stands from the run's start on the baseline, in the units of the size shaped at (y up).
struct ShapedGlyph {
    int face = 0;
    unsigned glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct ShapedRun {
    // In visual order, left to right.
    std::vector<ShapedGlyph> glyphs;
    float width = 0.0f;
};

// Shapes a stretch of text of one direction with HarfBuzz: each character from the first face
// of the font chain that has it (combining marks and emoji modifiers stay with their base),
// Arabic joined, marks placed. emSize is the font's em in the units wanted.
ShapedRun ShapeText(std::u32string_view text, bool bold, bool rightToLeft, float emSize);

// Whether text can be drawn from the game's baked face without shaping: only Latin-1.
bool NeedsShaping(std::string_view utf8);

}  // namespace engine::ui_draw
