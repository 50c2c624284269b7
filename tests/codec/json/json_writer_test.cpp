#include "codec/json/json_writer.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;

struct FloatCase {
    float value;
    const char* text;
};

TEST(JsonWriterTest, FloatsAreWrittenInTheirShortestForm) {
    const FloatCase cases[] = {
        {0.1f, "0.1"},
        {-0.05f, "-0.05"},
        {1.0f / 3.0f, "0.33333334"},
        {3.0f, "3"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {16777216.0f, "16777216"},
        {1e20f, "1e+20"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_MIN, "1.1754944e-38"},
        {1e-45f, "1e-45"},  // smallest subnormal
        {0.001f, "0.001"},
        {123.456f, "123.456"},
    };
    for (const auto& c : cases) {
        std::string out;
        codec::json::AppendFloat(out, c.value);
        EXPECT_EQ(out, c.text) << "for " << c.text;
        // Stored in a JSON value, the float has been widened to a double; the result is the same.
        EXPECT_EQ(codec::json::Dump(ordered_json(c.value)), c.text) << "for " << c.text;
    }
}

// Random bit patterns: every finite float must come back bit for bit, and no printf form with
// up to 9 significant digits that also reads back as the float may be shorter.
TEST(JsonWriterTest, EveryFloatRoundTripsWithNoShorterText) {
    std::mt19937 random(12345);
    int checked = 0;
    while (checked < 20000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++checked;
        std::string text;
        codec::json::AppendFloat(text, value);
        const float back = std::strtof(text.c_str(), nullptr);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;

        for (int digits = 1; digits <= 9; ++digits) {
            char candidates[2][400];
            std::snprintf(candidates[0], sizeof candidates[0], "%.*g", digits, static_cast<double>(value));
            std::snprintf(candidates[1], sizeof candidates[1], "%.*e", digits - 1, static_cast<double>(value));
            for (const char* candidate : candidates) {
                if (std::strtof(candidate, nullptr) != value) continue;
                EXPECT_GE(std::strlen(candidate), text.size()) << candidate << " is shorter than " << text;
            }
        }
    }
}

TEST(JsonWriterTest, RealDoublesKeepTheirPrecision) {
    // 0.1 as a double is not a float value; writing it as a float would change it.
    const double values[] = {0.1, 0.1000000001, 1.0 / 3.0, 1e300, -2.5e-300};
    for (const double value : values) {
        const std::string text = codec::json::Dump(ordered_json(value));
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    EXPECT_EQ(codec::json::Dump(ordered_json(0.1)), "0.1");
}

TEST(JsonWriterTest, NonFiniteNumbersBecomeNull) {
    EXPECT_EQ(codec::json::Dump(ordered_json(std::numeric_limits<float>::quiet_NaN())), "null");
    EXPECT_EQ(codec::json::Dump(ordered_json(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(codec::json::Dump(ordered_json(-std::numeric_limits<float>::infinity())), "null");
}

// A payload the room client builds: members in insertion order, floats short, no spaces.
TEST(JsonWriterTest, OrderedObjectKeepsMemberOrderAndShortFloats) {
    ordered_json position;
    position["x"] = 0.3f;
    position["y"] = 0.08f;
    position["z"] = -1.1f;
    ordered_json player;
    player["id"] = "";
    player["username"] = "";
    player["position"] = position;
    player["rotationy"] = 90.0f;
    player["ismove"] = 0;
    player["hp"] = 0;
    EXPECT_EQ(codec::json::Dump(player),
              R"({"id":"","username":"","position":{"x":0.3,"y":0.08,"z":-1.1},"rotationy":90,"ismove":0,"hp":0})");
}

// Everything but floats is written exactly as nlohmann writes compact JSON.
TEST(JsonWriterTest, NonFloatValuesMatchNlohmannsCompactText) {
    const auto document = ordered_json::parse(R"({
        "name": "quote \" backslash \\ slash / tab \t newline \n",
        "control": "\u0001\u001f\u007f",
        "unicode": "größe ✓ 𝄞",
        "numbers": [0, -1, 9223372036854775807, -9223372036854775808, 18446744073709551615],
        "flags": [true, false, null],
        "empty": {"a": [], "b": {}},
        "z": 1, "a": 2
    })");
    EXPECT_EQ(codec::json::Dump(document), document.dump());
    const nlohmann::json sorted = nlohmann::json::parse(document.dump());
    EXPECT_EQ(codec::json::Dump(sorted), sorted.dump());
}

TEST(JsonWriterTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::string bad = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"a\xFF" "b", "\"a" + bad + "b\""},             // byte that never starts a sequence
        {"a\xC3", "\"a" + bad + "\""},                   // cut short at the end
        {"\xE2\x82" "a", "\"" + bad + "a\""},           // cut short: one replacement for both bytes
        {"\xC0\xAF", "\"" + bad + bad + "\""},           // overlong form of '/'
        {"\xED\xA0\x80", "\"" + bad + bad + bad + "\""}, // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\"" + bad + bad + bad + bad + "\""},  // above U+10FFFF
        {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},             // the euro sign stays
    };
    for (const auto& c : cases) {
        std::string out;
        codec::json::AppendString(out, c.input);
        EXPECT_EQ(out, c.expected);
        // Whatever came in, the output is valid JSON.
        EXPECT_FALSE(nlohmann::json::parse(out, nullptr, false).is_discarded()) << out;
    }
}

}  // namespace
