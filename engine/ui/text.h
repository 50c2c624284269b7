#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A stretch of text drawn with one style.
struct TextRun {
    std::string text;
    bool bold = false;
    int fontSize = 0;
};

// A label. With richText the tags <b>...</b> and <size=N>...</size> style parts of it; any
// other text in angle brackets is shown as it stands.
class Text : public Graphic {
public:
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true;

    // The text as the player reads it, without tags.
    std::string PlainText() const;
    // The styled runs, starting from this label's size and weight.
    std::vector<TextRun> Runs() const;

    static std::string StripTags(std::string_view text);
    // Adjacent characters of one style form one run; empty runs are left out.
    static std::vector<TextRun> ParseRichText(std::string_view text, int baseFontSize, bool baseBold);
};

}  // namespace engine::ui
