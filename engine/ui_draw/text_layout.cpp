#include "engine/ui_draw/text_layout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/ui_draw/font_library.h"

namespace engine::ui_draw {
namespace {

struct Style {
    ImFont* font = nullptr;
    float size = 0.0f;
    float ascent = 0.0f;
};

// A word, a stretch of spaces, or a line break, in one style.
struct Atom {
    std::string text;
    Style style;
    bool space = false;
    bool lineBreak = false;
    float width = 0.0f;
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
    return style;
}

float Measure(const Style& style, const std::string& text) {
    return style.font->CalcTextSizeA(style.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

std::vector<Atom> Split(const std::vector<ui::TextRun>& runs, float unitScale, float pixelScale) {
    std::vector<Atom> atoms;
    for (const ui::TextRun& run : runs) {
        const Style style = StyleOf(run.bold, run.fontSize, unitScale, pixelScale);
        std::size_t i = 0;
        while (i < run.text.size()) {
            Atom atom;
            atom.style = style;
            const char c = run.text[i];
            if (c == '\n') {
                atom.lineBreak = true;
                ++i;
            } else {
                atom.space = c == ' ';
                std::size_t j = i;
                while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == atom.space) ++j;
                atom.text = run.text.substr(i, j - i);
                atom.width = Measure(style, atom.text);
                i = j;
            }
            atoms.push_back(std::move(atom));
        }
    }
    return atoms;
}

// A word wider than the box, cut into pieces that each fit (at least one character each).
std::vector<Atom> BreakWord(const Atom& word, float width) {
    std::vector<Atom> pieces;
    Atom piece;
    piece.style = word.style;
    for (std::size_t i = 0; i < word.text.size();) {
        std::size_t next = i + 1;
        while (next < word.text.size() && (static_cast<unsigned char>(word.text[next]) & 0xC0) == 0x80) ++next;
        const std::string character = word.text.substr(i, next - i);
        const float advance = Measure(word.style, character);
        if (!piece.text.empty() && piece.width + advance > width + 0.01f) {
            pieces.push_back(piece);
            piece.text.clear();
            piece.width = 0.0f;
        }
        piece.text += character;
        piece.width += advance;
        i = next;
    }
    if (!piece.text.empty()) pieces.push_back(piece);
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
    for (Atom& atom : Split(runs, unitScale, pixelScale)) {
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
        for (const Atom& atom : line.atoms) {
            if (!atom.space) {
                // Runs of different sizes share one baseline.
                const float y = top + line.ascent - atom.style.ascent;
                layout.runs.push_back(PlacedRun{atom.text, atom.style.font, atom.style.size, x, y});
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
