#include <gtest/gtest.h>

#include "engine/ui/text.h"

using namespace engine::ui;

namespace {

TEST(TextTest, StripsTheTagsItKnows) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"<b>Best</b> lap", "Best lap"},
        {"<size=40>1st</size> place", "1st place"},
        {"<b><size=30>Go!</size></b>", "Go!"},
        {"a < b > c", "a < b > c"},
        {"<i>not ours</i>", "<i>not ours</i>"},
        {"<size=big>x</size>", "<size=big>x</size>"},
        {"stray </b> close", "stray </b> close"},
        {"open <b>to the end", "open to the end"},
        {"cut <b", "cut <b"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Text::StripTags(input), expected) << input;

    Text label;
    label.text = "<b>x</b>";
    EXPECT_EQ(label.PlainText(), "x");
    label.richText = false;
    EXPECT_EQ(label.PlainText(), "<b>x</b>");
}

TEST(TextTest, RunsCarryBoldAndSize) {
    const auto runs = Text::ParseRichText("Lap <b>3</b> of <size=20><b>5</b> laps</size>", 14, false);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Lap ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[0].fontSize, 14);
    EXPECT_EQ(runs[1].text, "3");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, " of ");
    EXPECT_EQ(runs[3].text, "5");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].fontSize, 20);
    EXPECT_EQ(runs[4].text, " laps");
    EXPECT_FALSE(runs[4].bold);
    EXPECT_EQ(runs[4].fontSize, 20);

    // Nested sizes come back to the outer one.
    const auto nested = Text::ParseRichText("<size=10>a<size=30>b</size>c</size>", 14, true);
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0].fontSize, 10);
    EXPECT_EQ(nested[1].fontSize, 30);
    EXPECT_EQ(nested[2].fontSize, 10);
    EXPECT_TRUE(nested[2].bold);
}

}  // namespace
