#include "engine/ui_draw/text_layout.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/ui_draw/font_library.h"

using namespace engine;
using namespace engine::ui_draw;

namespace {

std::vector<ui::TextRun> Plain(const std::string& text, int size = 20) { return {ui::TextRun{text, false, size}}; }

float RunRight(const PlacedRun& run) {
    return run.x + run.font->CalcTextSizeA(run.size, 1e9f, 0.0f, run.text.data(), run.text.data() + run.text.size()).x;
}

}  // namespace

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(FontLibrary::Shared(), nullptr) << FontLibrary::error(); }
};

TEST_F(TextLayoutTest, WrapsAtSpacesToStayInsideTheBox) {
    const Rect box(10, 20, 120, 300);
    const TextLayout layout = LayOutText(Plain("Build your track and race it"), 20, false, ui::TextAnchor::UpperLeft, box, 1, 1);
    ASSERT_GE(layout.runs.size(), 3u);
    float lastY = -1;
    int lines = 0;
    for (const PlacedRun& run : layout.runs) {
        EXPECT_GE(run.x, box.x - 0.01f) << run.text;
        EXPECT_LE(RunRight(run), box.xMax() + 0.01f) << run.text;
        if (run.y != lastY) ++lines;
        lastY = run.y;
    }
    EXPECT_GE(lines, 2);
    EXPECT_FLOAT_EQ(layout.runs.front().y, box.y);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheBox) {
    const Rect box(0, 0, 400, 200);
    struct Case {
        ui::TextAnchor anchor;
        float expectedLeftShare;  // where the block's left edge sits: 0 left, 0.5 centred, 1 right (minus its width)
        float expectedTopShare;
    };
    const Case cases[] = {{ui::TextAnchor::UpperLeft, 0, 0}, {ui::TextAnchor::MiddleCenter, 0.5f, 0.5f}, {ui::TextAnchor::LowerRight, 1, 1}};
    for (const Case& c : cases) {
        const TextLayout layout = LayOutText(Plain("Go"), 30, true, c.anchor, box, 1, 1);
        ASSERT_EQ(layout.runs.size(), 1u);
        const PlacedRun& run = layout.runs.front();
        EXPECT_NEAR(run.x, (box.width - layout.width) * c.expectedLeftShare, 0.5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(run.y, (box.height - layout.height) * c.expectedTopShare, 0.5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(layout.endX, run.x + layout.width, 0.5f);
    }
}

TEST_F(TextLayoutTest, SizedRunsShareTheBaselineAndScaleWithTheCanvas) {
    const std::vector<ui::TextRun> runs = ui::Text::ParseRichText("Lap <size=40>2</size>", 20, false);
    const TextLayout small = LayOutText(runs, 20, false, ui::TextAnchor::UpperLeft, Rect(0, 0, 500, 500), 1, 1);
    const TextLayout doubled = LayOutText(runs, 20, false, ui::TextAnchor::UpperLeft, Rect(0, 0, 1000, 1000), 2, 2);
    ASSERT_EQ(small.runs.size(), 2u);
    const PlacedRun& lap = small.runs[0];
    const PlacedRun& two = small.runs[1];
    EXPECT_NEAR(two.size, lap.size * 2, 0.01f);
    // The same baseline: the bigger run starts higher by the difference of the ascents.
    const float lapBaseline = lap.y + lap.font->Ascent * lap.size / lap.font->FontSize;
    const float twoBaseline = two.y + two.font->Ascent * two.size / two.font->FontSize;
    EXPECT_NEAR(lapBaseline, twoBaseline, 0.01f);
    EXPECT_GT(lap.y, two.y);
    EXPECT_NEAR(doubled.height, small.height * 2, 0.5f);
    EXPECT_NEAR(doubled.width, small.width * 2, 1.0f);
}

TEST_F(TextLayoutTest, LineBreaksStartNewLinesAndKeepEmptyOnes) {
    const TextLayout layout = LayOutText(Plain("A\n\nB"), 20, false, ui::TextAnchor::UpperLeft, Rect(0, 0, 500, 500), 1, 1);
    ASSERT_EQ(layout.runs.size(), 2u);
    const float line = layout.height / 3.0f;
    EXPECT_NEAR(layout.runs[1].y - layout.runs[0].y, 2 * line, 0.01f);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxBreaksBetweenCharacters) {
    const Rect box(0, 0, 150, 1000);
    const std::string word(60, 'w');
    for (const std::string& text : {word, "a " + word + " b"}) {
        const TextLayout layout = LayOutText(Plain(text), 20, false, ui::TextAnchor::UpperLeft, box, 1, 1);
        std::string shown;
        for (const PlacedRun& run : layout.runs) {
            EXPECT_LE(RunRight(run), box.xMax() + 0.01f) << run.text;
            shown += run.text;
        }
        // Nothing is lost; the pieces follow each other line by line.
        EXPECT_EQ(shown.size(), text.size() - (text.size() - word.size()) / 2) << text;
        EXPECT_GE(layout.height, 4 * 20.0f);
    }
}
