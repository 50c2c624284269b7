#include "engine/math/color.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace engine {
namespace {

constexpr float Byte(int value) { return static_cast<float>(value) / 255.0f; }

TEST(Color, TryParseHtmlStringAcceptsHexForms) {
    struct Case {
        std::string text;
        Color expected;
    };
    const Case cases[] = {
        {"#FF0000", Color::red()},
        {"#00ff00", Color::green()},
        {"#12aB9f", Color(Byte(0x12), Byte(0xAB), Byte(0x9F))},
        {"#F80", Color(1.0f, Byte(0x88), 0.0f)},
        {"#f808", Color(1.0f, Byte(0x88), 0.0f, Byte(0x88))},
        {"#11223344", Color(Byte(0x11), Byte(0x22), Byte(0x33), Byte(0x44))},
        {"#000000FF", Color::black()},
        {"#FFFFFF00", Color(1.0f, 1.0f, 1.0f, 0.0f)},
        {"red", Color::red()},
        {"Yellow", Color::yellow()},
        {"CYAN", Color::cyan()},
        {"magenta", Color::magenta()},
        {"grey", Color::gray()},
        {"gray", Color::gray()},
        {"clear", Color::clear()},
        {"white", Color::white()},
        {"black", Color::black()},
        {"blue", Color::blue()},
        {"green", Color::green()},
    };
    for (const Case& c : cases) {
        Color out{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_TRUE(Color::TryParseHtmlString(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(Color, TryParseHtmlStringRejectsEverythingElseAndKeepsOut) {
    const std::string cases[] = {
        "#12", "#GGGGGG", "", "12345", "FF0000", "#", "#12345", "#1234567", "#123456789",
        " #FFFFFF", "#FFFFFF ", "#FF 000", "purple", "redd", "#-12345", "##FFFFF", std::string("#FF\0FFF", 7),
    };
    const Color sentinel{0.1f, 0.2f, 0.3f, 0.4f};
    for (const std::string& text : cases) {
        Color out = sentinel;
        EXPECT_FALSE(Color::TryParseHtmlString(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, sentinel) << '"' << text << '"';
    }
}

TEST(Color, ToHtmlStringRGBClampsAndRounds) {
    struct Case {
        Color color;
        std::string rgb;
    };
    const Case cases[] = {
        {Color::red(), "FF0000"},
        {Color::white(), "FFFFFF"},
        {Color::clear(), "000000"},
        {Color(0.5f, 0.25f, 1.5f), "8040FF"},            // 127.5 -> 128, 63.75 -> 64, clamped
        {Color(-1.0f, 0.999f, 0.002f), "00FF01"},        // 254.745 -> 255, 0.51 -> 1
        {Color(Byte(0x12), Byte(0xAB), Byte(0x9F)), "12AB9F"},
        {Color(std::numeric_limits<float>::quiet_NaN(), 1.0f, std::numeric_limits<float>::infinity()), "00FFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.color.ToHtmlStringRGB(), c.rgb) << c.color;
    EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 0.5f).ToHtmlStringRGBA(), "FF000080");

    // Parsed colours write back as they were read.
    Color parsed;
    ASSERT_TRUE(Color::TryParseHtmlString("#0A7Fe3", parsed));
    EXPECT_EQ(parsed.ToHtmlStringRGB(), "0A7FE3");
}

TEST(Color, LerpOperatorsAndConstants) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), -1.0f), Color::clear());
    EXPECT_EQ(Color::LerpUnclamped(Color(0.0f, 0.0f, 0.0f, 0.0f), Color(0.5f, 0.5f, 0.5f, 0.5f), 2.0f), Color::white());
    EXPECT_EQ(Color::white() * Color(0.5f, 0.25f, 1.0f, 1.0f), Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color::gray(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_NE(Color::red(), Color(1.0f, 0.0f, 0.0f, 0.99f));

    std::ostringstream os;
    os << Color(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(os.str(), "RGBA(1, 0.5, 0, 1)");
}

}  // namespace
}  // namespace engine
