#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/image/base64.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// RFC 4648 section 10 test vectors.
TEST(Base64, EncodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(base64::Encode(Bytes(plain)), coded) << plain;
        const auto back = base64::Decode(coded);
        ASSERT_TRUE(back.has_value()) << coded;
        EXPECT_EQ(*back, Bytes(plain)) << coded;
    }
}

TEST(Base64, UsesPlusAndSlashAndNoLineBreaks) {
    std::vector<std::uint8_t> all;
    for (int repeat = 0; repeat < 4; ++repeat) {
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    }
    const std::string text = base64::Encode(all);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(base64::Encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
    EXPECT_EQ(base64::Decode(text).value(), all);
}

TEST(Base64, IgnoresLineBreaksWhenReading) { EXPECT_EQ(base64::Decode("Zm9v\r\nYmFy\n").value(), Bytes("foobar")); }

TEST(Base64, RefusesTextOutsideTheAlphabetOrBadlyFilled) {
    for (const char* bad : {"Zm9", "Zm9v!mFy", "Zm-v", "Zm_v", "Z===", "Zg=a", "Zg==Zm9v", "=Zm9", "Zm9vY", "Zg=\xff"}) {
        EXPECT_FALSE(base64::Decode(bad).has_value()) << bad;
    }
}

TEST(Base64, UrlSafeFormUsesDashAndUnderscoreWithoutFill) {
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {{}, ""}, {Bytes("f"), "Zg"}, {Bytes("fo"), "Zm8"}, {Bytes("foo"), "Zm9v"}, {{0xfb, 0xff}, "-_8"}, {{0xfb, 0xef, 0xbe}, "----"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(base64::EncodeUrlSafe(plain), coded);
        const auto back = base64::DecodeUrlSafe(coded);
        ASSERT_TRUE(back.has_value()) << coded;
        EXPECT_EQ(*back, plain) << coded;
    }
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(base64::DecodeUrlSafe(base64::EncodeUrlSafe(all)).value(), all);
    EXPECT_EQ(base64::DecodeUrlSafe("Zm9v\nYmFy ").value(), Bytes("foobar"));
    for (const char* bad : {"Zm9vY", "Zm+v", "Zm/v", "Zg==", "Zm9v!"}) EXPECT_FALSE(base64::DecodeUrlSafe(bad).has_value()) << bad;
}
