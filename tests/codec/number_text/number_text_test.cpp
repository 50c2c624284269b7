#include "codec/number_text/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using codec::FormatFixed;
using codec::FormatGeneral;
using codec::ParseFloat;
using codec::ShortestFloat;

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kMin = std::numeric_limits<float>::min();
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

struct FormatCase {
    float value;
    int precision;
    const char* text;
};

TEST(FormatGeneralTest, Table) {
    const std::vector<FormatCase> cases = {
        {0.1f, 7, "0.1"},
        {1.6f, 7, "1.6"},
        {1.0f / 3.0f, 7, "0.3333333"},
        {2.0f / 3.0f, 7, "0.6666667"},
        {90.0f, 7, "90"},
        {-2.5f, 7, "-2.5"},
        {0.0f, 7, "0"},
        {-0.0f, 7, "0"},
        {123456.7f, 7, "123456.7"},
        {1234567.0f, 7, "1234567"},
        {9999999.0f, 7, "9999999"},
        {1e7f, 7, "1E+07"},
        {12345678.0f, 7, "1.234568E+07"},
        {123456789.0f, 7, "1.234568E+08"},
        {2.5e7f, 7, "2.5E+07"},
        {-1e10f, 7, "-1E+10"},
        {1e38f, 7, "1E+38"},
        // 0.0001f and 1e-05f lie just below the powers of ten; the exponent is that of the
        // rounded value.
        {0.0001f, 7, "0.0001"},
        {1e-5f, 7, "1E-05"},
        {1.5e-5f, 7, "1.5E-05"},
        {0.00012345678f, 7, "0.0001234568"},
        {1.5e-10f, 7, "1.5E-10"},
        {-3.25e-7f, 7, "-3.25E-07"},
        // Rounding carries into a new leading digit.
        {9.996f, 3, "10"},
        {999.6f, 3, "1E+03"},
        {0.99999994f, 7, "0.9999999"},
        {99999992.0f, 7, "9.999999E+07"},
        // Exact halves of the last kept digit go away from zero.
        {1234566.5f, 7, "1234567"},
        {1234567.5f, 7, "1234568"},
        {-1234566.5f, 7, "-1234567"},
        {kMax, 7, "3.402823E+38"},
        {-kMax, 7, "-3.402823E+38"},
        {kMin, 7, "1.175494E-38"},
        {kDenormMin, 7, "1.401298E-45"},
        {3.0f * kDenormMin, 7, "4.203895E-45"},
        {1.0f / 3.0f, 3, "0.333"},
        {123456.0f, 3, "1.23E+05"},
        {100.0f, 3, "100"},
        {1000.0f, 3, "1E+03"},
        {0.1f, 9, "0.100000001"},
        {16777217.0f, 9, "16777216"},
        {2.5f, 1, "3"},
        {3.5f, 1, "4"},
        {-2.5f, 1, "-3"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, c.precision), c.text) << "precision " << c.precision;
    }
}

// Texts the platform's own runtime (Mono) writes for these floats: the default text, "{0:0.0}"
// and "{0:0}". Bit patterns, so that no literal's rounding stands between the table and the
// value.
struct PlatformCase {
    std::uint32_t bits;
    const char* general;
    const char* oneDecimal;
    const char* whole;
};

const PlatformCase kPlatformTexts[] = {
    {0x4B3C6155, "1.234569E+07", "12345690.0", "12345690"},  // 12345685: a half at the 7th digit
    {0x3FC90000, "1.570313", "1.6", "2"},                    // 1.5703125
    {0x4996B434, "1234567", "1234567.0", "1234567"},         // 1234566.5
    {0x4996B43C, "1234568", "1234568.0", "1234568"},         // 1234567.5
    {0x80000000, "0", "0.0", "0"},                           // negative zero
    {0x00000000, "0", "0.0", "0"},
    {0x3EB33333, "0.35", "0.4", "0"},                        // 0.35f lies below 0.35
    {0x421D6666, "39.35", "39.4", "39"},                     // 39.35f lies below 39.35
    {0x4640E69A, "12345.65", "12345.7", "12346"},
    {0x3D4CCCCD, "0.05", "0.1", "0"},
    {0xBD4CCCCD, "-0.05", "-0.1", "0"},
    {0xBD23D70A, "-0.04", "0.0", "0"},                       // rounds to zero: no sign
    {0x3E800000, "0.25", "0.3", "0"},
    {0x3F000000, "0.5", "0.5", "1"},
    {0x40200000, "2.5", "2.5", "3"},
    {0xC0200000, "-2.5", "-2.5", "-3"},
    {0x3F733333, "0.95", "1.0", "1"},
    {0x411F3333, "9.95", "10.0", "10"},
    {0x42C7E666, "99.95", "100.0", "100"},
    {0x4B189680, "1E+07", "10000000.0", "10000000"},
    {0x4CBEBC1F, "9.999999E+07", "99999990.0", "99999990"},
    {0x38D1B717, "0.0001", "0.0", "0"},
    {0x00000001, "1.401298E-45", "0.0", "0"},
    {0x60AD78EC, "1E+20", "100000000000000000000.0", "100000000000000000000"},
    {0x7F7FFFFF, "3.402823E+38", "340282300000000000000000000000000000000.0", "340282300000000000000000000000000000000"},
    {0x7F800000, "Infinity", "Infinity", "Infinity"},
    {0xFF800000, "-Infinity", "-Infinity", "-Infinity"},
    {0x7FC00000, "NaN", "NaN", "NaN"},
};

TEST(PlatformTextTest, TableOfThePlatformsTexts) {
    for (const PlatformCase& c : kPlatformTexts) {
        const float value = std::bit_cast<float>(c.bits);
        EXPECT_EQ(FormatGeneral(value), c.general) << std::hex << c.bits;
        EXPECT_EQ(FormatFixed(value, 1), c.oneDecimal) << std::hex << c.bits;
        EXPECT_EQ(FormatFixed(value, 0), c.whole) << std::hex << c.bits;
    }
}

TEST(FormatFixedTest, OtherPlaceCounts) {
    EXPECT_EQ(FormatFixed(1.005f, 2), "1.01");   // 1.00499999523 is 1.005 to 7 digits
    EXPECT_EQ(FormatFixed(-0.0f, 2), "0.00");
    EXPECT_EQ(FormatFixed(0.125f, 2), "0.13");
    EXPECT_EQ(FormatFixed(0.0001234f, 5), "0.00012");
    EXPECT_EQ(FormatFixed(3.0f, 3), "3.000");
    EXPECT_EQ(FormatFixed(123.4567f, 2), "123.46");
}

TEST(FormatGeneralTest, SpecialValues) {
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatGeneral(kInf), "Infinity");
    EXPECT_EQ(FormatGeneral(-kInf), "-Infinity");
}

TEST(FormatGeneralTest, NineDigitsReadBackExactly) {
    // Nine significant digits identify every float, so this exercises both directions over
    // the whole range, denormals and exponent forms included.
    std::mt19937 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        std::string text = FormatGeneral(value, 9);
        float back = 0.0f;
        ASSERT_TRUE(ParseFloat(text, back)) << text;
        ASSERT_EQ(Bits(back), Bits(value)) << text;
    }
}

struct ParseCase {
    const char* text;
    float value;
};

TEST(ParseFloatTest, AcceptsInvariantNumbers) {
    const std::vector<ParseCase> cases = {
        {"0.1", 0.1f},
        {"1.6", 1.6f},
        {"90", 90.0f},
        {"-2.5", -2.5f},
        {"+3", 3.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {" 12.5 ", 12.5f},
        {"\t7\r\n", 7.0f},
        {"1E-05", 1e-5f},
        {"1e5", 1e5f},
        {"2.5E+07", 2.5e7f},
        {"1.234568E+07", 12345680.0f},
        {"-3.25e-7", -3.25e-7f},
        {"000123.4500", 123.45f},
        {"0.3333333", 0.3333333f},
        {"3.402823E+38", 3.402823e38f},
        {"3.4028235e38", kMax},
        {"1.401298E-45", kDenormMin},
        {"1e-45", kDenormMin},
        // Correct rounding: ties to even, and a single digit far out decides.
        {"16777217", 16777216.0f},
        {"16777219", 16777220.0f},
        {"1.000000059604644775390625", 1.0f},
        {"1.00000005960464477539062500001", 1.00000012f},
        // Beyond the range: infinities and zeros.
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"1e999999999999", kInf},
        {"1e-50", 0.0f},
        {"0.0000000000000000000000000000000000000000000000001", 0.0f},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {" Infinity ", kInf},
    };
    for (const ParseCase& c : cases) {
        float out = -123.0f;
        ASSERT_TRUE(ParseFloat(c.text, out)) << '"' << c.text << '"';
        EXPECT_EQ(Bits(out), Bits(c.value)) << '"' << c.text << "\" gave " << out;
    }
}

TEST(ParseFloatTest, KeepsTheSignOfZeroAndReadsNaN) {
    float out = 1.0f;
    ASSERT_TRUE(ParseFloat("-0", out));
    EXPECT_TRUE(out == 0.0f && std::signbit(out));
    ASSERT_TRUE(ParseFloat("-1e-60", out));
    EXPECT_TRUE(out == 0.0f && std::signbit(out));
    ASSERT_TRUE(ParseFloat("NaN", out));
    EXPECT_TRUE(std::isnan(out));
}

TEST(ParseFloatTest, RejectsEverythingElse) {
    const std::vector<const char*> rejects = {
        "", " ", "abc", "1,5", "1,000", "1 000", "1.2.3", "1e", "1e+", "e5", ".", "-", "+", "--1", "+-1",
        "- 1", "0x10", "1.5f", "inf", "-inf", "nan", "infinity", "INFINITY", "+Infinity", "nan(1)", "1e5.5",
        "12a", "\xd9\xa1",
    };
    for (const char* text : rejects) {
        float out = 42.0f;
        EXPECT_FALSE(ParseFloat(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, 42.0f) << '"' << text << '"';
    }
    // A text with an embedded NUL is not a number either.
    float out = 42.0f;
    EXPECT_FALSE(ParseFloat(std::string_view("1\0" "2", 3), out));
}

TEST(ShortestFloatTest, Table) {
    const std::vector<std::pair<float, const char*>> cases = {
        {0.1f, "0.1"},           {1.6f, "1.6"},       {1.0f / 3.0f, "0.33333334"}, {90.0f, "90"},
        {-2.5f, "-2.5"},         {0.0f, "0"},         {-0.0f, "-0"},               {16777216.0f, "16777216"},
        {1e20f, "1e+20"},        {kDenormMin, "1e-45"}, {kMax, "3.4028235e+38"},   {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ShortestFloat(value), text);
    EXPECT_EQ(ShortestFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(ShortestFloatTest, ReadsBackExactly) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isnan(value)) continue;
        std::string text = ShortestFloat(value);
        float back = 0.0f;
        ASSERT_TRUE(ParseFloat(text, back)) << text;
        ASSERT_EQ(Bits(back), Bits(value)) << text;
    }
}

}  // namespace
