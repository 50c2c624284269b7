// Text in every script: the font chain has a glyph for each character of the sample chat,
// right-to-left stretches stand reversed in a left-to-right line, and Arabic letters join.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat_samples.h"
#include "engine/ui/utf8_text.h"
#include "engine/ui_draw/bidi_levels.h"
#include "engine/ui_draw/font_chain.h"
#include "engine/ui_draw/font_library.h"
#include "engine/ui_draw/text_layout.h"
#include "engine/ui_draw/text_shaper.h"

using namespace engine::ui_draw;

namespace {

std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        out.push_back(engine::ui::utf8::Decode(text, i, length));
        i += length;
    }
    return out;
}

TEST(TextScriptsTest, EveryCharacterOfTheSampleChatHasAGlyph) {
    FontChain* chain = FontChain::Shared();
    ASSERT_NE(chain, nullptr);
    for (std::string_view line : chat_samples::kLines) {
        for (char32_t c : CodePoints(line)) {
            EXPECT_TRUE(chain->Covers(c)) << "U+" << std::hex << static_cast<unsigned>(c) << " in " << line;
        }
        // Shaped as drawn, no glyph is the empty box (glyph 0).
        for (const ShapedGlyph& glyph : ShapeText(CodePoints(line), false, false, 20.0f).glyphs) {
            EXPECT_NE(glyph.glyph, 0u) << line << " face " << chain->face(glyph.face).path;
        }
    }
}

TEST(TextScriptsTest, ARightToLeftStretchStandsReversedInALeftToRightLine) {
    // "go שלום עולם now": the Hebrew words swap places, the Latin ones keep theirs.
    const std::u32string text = CodePoints("go \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD now");
    const std::vector<int> levels = BidiLevels(text);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[3], 1);
    EXPECT_EQ(levels.back(), 0);
    EXPECT_EQ(VisualOrder({0, 0, 1, 1, 1, 0, 0}), (std::vector<std::size_t>{0, 1, 4, 3, 2, 5, 6}));
    EXPECT_EQ(VisualOrder({0, 1, 2, 2, 1, 0}), (std::vector<std::size_t>{0, 4, 2, 3, 1, 5}));

    const std::vector<engine::ui::TextRun> runs{{"go \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD now", false, 20}};
    const TextLayout layout = LayOutText(runs, 20, false, engine::ui::TextAnchor::UpperLeft, engine::Rect(0, 0, 1000, 100), 1.0f, 1.0f);
    std::vector<std::string> shown;
    for (const PlacedRun& run : layout.runs) shown.push_back(run.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"go", "\u05E2\u05D5\u05DC\u05DD", "\u05E9\u05DC\u05D5\u05DD", "now"}));
}

TEST(TextScriptsTest, ArabicLettersJoin) {
    // Beh alone and beh in the middle of a word are different glyphs once shaped.
    const ShapedRun alone = ShapeText(U"\u0628", false, true, 20.0f);
    const ShapedRun joined = ShapeText(U"\u0628\u0628\u0628", false, true, 20.0f);
    ASSERT_EQ(alone.glyphs.size(), 1u);
    ASSERT_EQ(joined.glyphs.size(), 3u);
    EXPECT_NE(joined.glyphs[1].glyph, alone.glyphs[0].glyph);
    EXPECT_NE(joined.glyphs[0].glyph, joined.glyphs[2].glyph);
}

TEST(TextScriptsTest, TheGamesOwnTextsKeepTheBakedFace) {
    const std::vector<engine::ui::TextRun> runs{{"Online room: Café", false, 20}};
    const TextLayout layout = LayOutText(runs, 20, false, engine::ui::TextAnchor::UpperLeft, engine::Rect(0, 0, 1000, 100), 1.0f, 1.0f);
    ASSERT_FALSE(layout.runs.empty());
    for (const PlacedRun& run : layout.runs) EXPECT_NE(run.font, nullptr) << run.text;
    EXPECT_FALSE(NeedsShaping("Online room: Café"));
    EXPECT_TRUE(NeedsShaping("Ελλάδα"));
}

}  // namespace
