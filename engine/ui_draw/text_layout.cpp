#include "engine/ui_draw/text_layout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/ui/utf8_text.h"
#include "engine/ui_draw/bidi_levels.h"
#include "engine/ui_draw/font_library.h"
#include "engine/ui_draw/text_shaper.h"

namespace engine::ui_draw {
namespace {

struct Style {
    ImFont* font = nullptr;
    float size = 0.0f;
    float ascent = 0.0f;
    bool bold = false;
    // Drawn from shaped glyphs of the font chain rather than the baked face.
    bool shaped = false;
};

// A word, a stretch of spaces, or a line break, in one style and one direction.
struct Atom {
    std::string text;
    Style style;
    bool space = false;
    bool lineBreak = false;
    float width = 0.0f;
    // Bidirectional level of its characters (odd: right to left).
    int level = 0;
    std::vector<ShapedGlyph> glyphs;
};

struct Line {
    std::vector<Atom> atoms;
    float width = 0.0f;
    float height = 0.0f;
    float ascent = 0.0f;
    // Started by wrapping, not by a line break.
    bool wrapped = false;
};

Style StyleOf(bool bold, int fontSize, float unitScale, float pixelScale) {
    Style style;
    style.size = static_cast<float>(std::max(fontSize, 1)) * unitScale * FontLibrary::kLineHeightPerEm;
    style.font = FontLibrary::Shared()->Pick(bold, style.size * pixelScale);
    style.ascent = style.font->Ascent * style.size / style.font->FontSize;
    style.bold = bold;
    return style;
}

std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        out.push_back(ui::utf8::Decode(text, i, length));
        i += length;
    }
    return out;
}

// Sets the atom's width, shaping it first when its style is shaped.
void Measure(Atom& atom) {
    const Style& style = atom.style;
    if (!style.shaped) {
        atom.width = style.font->CalcTextSizeA(style.size, FLT_MAX, 0.0f, atom.text.data(), atom.text.data() + atom.text.size()).x;
        return;
    }
    ShapedRun shaped = ShapeText(CodePoints(atom.text), style.bold, atom.level % 2 == 1, style.size / FontLibrary::kLineHeightPerEm);
    atom.glyphs = std::move(shaped.glyphs);
    atom.width = shaped.width;
}

// The bidirectional level of every byte of the runs' texts, taken together as one paragraph.
std::vector<int> ByteLevels(const std::vector<ui::TextRun>& runs) {
    std::string all;
    for (const ui::TextRun& run : runs) all += run.text;
    const std::vector<int> levels = BidiLevels(CodePoints(all));
    std::vector<int> bytes(all.size(), 0);
    std::size_t character = 0;
    for (std::size_t i = 0; i < all.size(); ++character) {
        const std::size_t next = ui::utf8::Next(all, i);
        for (; i < next; ++i) bytes[i] = levels[character];
    }
    return bytes;
}

// Words, spaces and line breaks; with shaping, also cut where the direction changes.
std::vector<Atom> Split(const std::vector<ui::TextRun>& runs, float unitScale, float pixelScale, bool shaped) {
    std::vector<Atom> atoms;
    const std::vector<int> levels = shaped ? ByteLevels(runs) : std::vector<int>{};
    std::size_t offset = 0;
    for (const ui::TextRun& run : runs) {
        Style style = StyleOf(run.bold, run.fontSize, unitScale, pixelScale);
        style.shaped = shaped;
        const auto levelAt = [&](std::size_t i) { return shaped ? levels[offset + i] : 0; };
        std::size_t i = 0;
        while (i < run.text.size()) {
            Atom atom;
            atom.style = style;
            atom.level = levelAt(i);
            const char c = run.text[i];
            if (c == '\n') {
                atom.lineBreak = true;
                ++i;
            } else {
                atom.space = c == ' ';
                std::size_t j = i;
                while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == atom.space && levelAt(j) == atom.level) ++j;
                atom.text = run.text.substr(i, j - i);
                Measure(atom);
                i = j;
            }
            atoms.push_back(std::move(atom));
        }
        offset += run.text.size();
    }
    return atoms;
}

// A word wider than the box, cut into pieces that each fit (at least one character each).
std::vector<Atom> BreakWord(const Atom& word, float width) {
    std::vector<Atom> pieces;
    Atom piece;
    piece.style = word.style;
    piece.level = word.level;
    for (std::size_t i = 0; i < word.text.size();) {
        const std::size_t next = ui::utf8::Next(word.text, i);
        Atom character = piece;
        character.text = word.text.substr(i, next - i);
        Measure(character);
        if (!piece.text.empty() && piece.width + character.width > width + 0.01f) {
            Measure(piece);
            pieces.push_back(piece);
            piece.text.clear();
            piece.width = 0.0f;
        }
        piece.text += character.text;
        piece.width += character.width;
        i = next;
    }
    if (!piece.text.empty()) {
        Measure(piece);
        pieces.push_back(piece);
    }
    return pieces;
}

void Grow(Line& line, const Style& style) {
    line.height = std::max(line.height, style.size);
    line.ascent = std::max(line.ascent, style.ascent);
}

float TrimmedWidth(const Line& line) {
    float width = line.width;
    for (auto it = line.atoms.rbegin(); it != line.atoms.rend() && it->space; ++it) width -= it->width;
    return width;
}

}  // namespace

TextLayout LayOutText(const std::vector<ui::TextRun>& runs, int baseFontSize, bool baseBold, ui::TextAnchor alignment,
                      const Rect& box, float unitScale, float pixelScale) {
    TextLayout layout;
    if (!FontLibrary::Shared()) return layout;
    const Style base = StyleOf(baseBold, baseFontSize, unitScale, pixelScale);

    std::vector<Atom> atoms;
    // Text past Latin-1 is shaped from the font chain; the game's own texts keep the baked face.
    const bool shaped = std::any_of(runs.begin(), runs.end(), [](const ui::TextRun& run) { return NeedsShaping(run.text); });
    for (Atom& atom : Split(runs, unitScale, pixelScale, shaped)) {
        if (!atom.space && !atom.lineBreak && atom.width > box.width + 0.01f && box.width > 0.0f) {
            for (Atom& piece : BreakWord(atom, box.width)) atoms.push_back(std::move(piece));
        } else {
            atoms.push_back(std::move(atom));
        }
    }
    std::vector<Line> lines(1);
    for (Atom& atom : atoms) {
        Line* line = &lines.back();
        if (atom.lineBreak) {
            // An empty line still takes the height of the style it was broken in.
            Grow(*line, atom.style);
            lines.emplace_back();
            continue;
        }
        const bool overflows = line->width + atom.width > box.width + 0.01f;
        if (overflows && !atom.space && !line->atoms.empty()) {
            lines.emplace_back().wrapped = true;
            line = &lines.back();
        }
        // Spaces that a wrap pushed to the start of a line are not shown.
        if (atom.space && line->atoms.empty() && line->wrapped) continue;
        Grow(*line, atom.style);
        line->width += atom.width;
        line->atoms.push_back(std::move(atom));
    }
    for (Line& line : lines) {
        if (line.height == 0.0f) Grow(line, base);
        layout.height += line.height;
        layout.width = std::max(layout.width, TrimmedWidth(line));
    }

    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = box.y;
    if (row == 1) top = box.y + (box.height - layout.height) * 0.5f;
    if (row == 2) top = box.y + box.height - layout.height;
    for (const Line& line : lines) {
        const float width = TrimmedWidth(line);
        float x = box.x;
        if (column == 1) x = box.x + (box.width - width) * 0.5f;
        if (column == 2) x = box.x + box.width - width;
        std::vector<int> levels;
        for (const Atom& atom : line.atoms) levels.push_back(atom.level);
        // Right-to-left stretches stand reversed on the line.
        for (std::size_t index : VisualOrder(levels)) {
            const Atom& atom = line.atoms[index];
            if (!atom.space) {
                // Runs of different sizes share one baseline.
                const float y = top + line.ascent - atom.style.ascent;
                PlacedRun placed{atom.text, atom.style.font, atom.style.size, x, y, {}, 0.0f, 0.0f};
                if (atom.style.shaped) {
                    placed.font = nullptr;
                    placed.glyphs = atom.glyphs;
                    placed.em = atom.style.size / FontLibrary::kLineHeightPerEm;
                    placed.baseline = top + line.ascent;
                }
                layout.runs.push_back(std::move(placed));
            }
            x += atom.width;
        }
        layout.endX = x;
        layout.endTop = top;
        layout.endHeight = line.height;
        top += line.height;
    }
    return layout;
}

}  // namespace engine::ui_draw
