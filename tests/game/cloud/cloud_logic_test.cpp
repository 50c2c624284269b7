#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <set>
#include <stdexcept>

#include "codec/image/jpeg.h"
#include "codec/image/picture_decode.h"
#include "game/cloud/cloud_save_layout.h"
#include "game/cloud/cloud_save_text.h"
#include "game/cloud/match_counter.h"
#include "game/cloud/raw_nonce.h"
#include "game/cloud/version_compare.h"

namespace {

using net::FieldMap;

TEST(RawNonceTest, RandomStringsHaveTheLengthAndOnlyTheAlphabet) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string nonce = RawNonce::GenerateRandomString(32);
        ASSERT_EQ(nonce.size(), 32u);
        for (char c : nonce) {
            ASSERT_NE(RawNonce::kAlphabet.find(c), std::string_view::npos) << c;
            ASSERT_NE(c, 'W');
        }
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(RawNonce::kAlphabet.size(), 64u);
    EXPECT_EQ(RawNonce::GenerateRandomString(1).size(), 1u);
}

TEST(RawNonceTest, NoPositiveLengthIsAnError) {
    for (int length : {0, -1}) {
        try {
            RawNonce::GenerateRandomString(length);
            FAIL() << length;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Expected nonce to have positive length");
        }
    }
}

TEST(RawNonceTest, HashedNonceIsTheSha256InLowerCaseHex) {
    EXPECT_EQ(RawNonce::GenerateSHA256NonceFromRawNonce("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(RawNonce::GenerateSHA256NonceFromRawNonce(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string hashed = RawNonce::GenerateSHA256NonceFromRawNonce(RawNonce::GenerateRandomString(32));
    EXPECT_EQ(hashed.size(), 64u);
    EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(VersionCompareTest, DottedVersionsComparePartByPart) {
    struct Case {
        const char* app;
        const char* minimum;
        std::optional<int> order;
    };
    const Case cases[] = {
        {"1.4", "1.5", -1},      {"1.5", "1.5", 0},      {"1.6", "1.5", 1},     {"1.10", "1.9", 1},
        {"1.9", "1.10", -1},     {"1.5", "1.5.0", 0},    {"1.5.0", "1.5", 0},   {"1.5", "1.5.1", -1},
        {"1.5.1", "1.5", 1},     {"1.2.3", "1.2.4", -1}, {"2", "1.99", 1},
        {" 1.5 ", "1.5", 0},     {"1.2.x", "1.0", std::nullopt}, {"", "1.0", std::nullopt},
        {"1..2", "1.0", std::nullopt}, {"1.0", "-1", std::nullopt}, {"1,5", "1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version_compare::Compare(c.app, c.minimum), c.order) << c.app << " vs " << c.minimum;
    }
}

const FieldMap* Map(const FieldMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.AsMap();
}

std::int64_t Count(const FieldMap& document, const char* entry) {
    const FieldMap* match = Map(document, "Match");
    const FieldMap* part = match ? Map(*match, entry) : nullptr;
    if (!part || !part->count("count") || !part->at("count").AsInteger()) return -1;
    return *part->at("count").AsInteger();
}

TEST(MatchCounterTest, CountsPerUtcDayAndInTotal) {
    auto first = match_counter::CountMatch(FieldMap{{"name", "kept"}}, "2026-12-24");
    ASSERT_TRUE(first);
    EXPECT_EQ(Count(*first, "Day"), 1);
    EXPECT_EQ(Count(*first, "All"), 1);
    EXPECT_EQ(*Map(*Map(*first, "Match"), "Day")->at("day").AsString(), "2026-12-24");

    auto second = match_counter::CountMatch(*first, "2026-12-24");
    ASSERT_TRUE(second);
    EXPECT_EQ(Count(*second, "Day"), 2);
    EXPECT_EQ(Count(*second, "All"), 2);

    auto nextDay = match_counter::CountMatch(*second, "2026-12-25");
    ASSERT_TRUE(nextDay);
    EXPECT_EQ(Count(*nextDay, "Day"), 1);
    EXPECT_EQ(Count(*nextDay, "All"), 3);
    EXPECT_EQ(*Map(*Map(*nextDay, "Match"), "Day")->at("day").AsString(), "2026-12-25");
    EXPECT_EQ(*nextDay->at("name").AsString(), "kept");
}

TEST(MatchCounterTest, MissingPartsStartAgainAndCountsReadAsText) {
    // A "Match" without "Day" and an "All" without a count; counts stored as text still count.
    auto partial = match_counter::CountMatch(FieldMap{{"Match", FieldMap{{"All", FieldMap{}}}}}, "2026-01-02");
    ASSERT_TRUE(partial);
    EXPECT_EQ(Count(*partial, "Day"), 1);
    EXPECT_EQ(Count(*partial, "All"), 1);
    auto text = match_counter::CountMatch(
        FieldMap{{"Match", FieldMap{{"Day", FieldMap{{"day", "2026-01-02"}, {"count", "7"}}}, {"All", FieldMap{{"count", "9"}}}}}},
        "2026-01-02");
    ASSERT_TRUE(text);
    EXPECT_EQ(Count(*text, "Day"), 8);
    EXPECT_EQ(Count(*text, "All"), 10);
}

TEST(MatchCounterTest, DocumentsThatCannotBeCountedAreRefused) {
    const FieldMap cases[] = {
        FieldMap{{"Match", "not a map"}},
        FieldMap{{"Match", FieldMap{{"Day", 3}}}},
        FieldMap{{"Match", FieldMap{{"All", "x"}}}},
        FieldMap{{"Match", FieldMap{{"All", FieldMap{{"count", "many"}}}}}},
        FieldMap{{"Match", FieldMap{{"All", FieldMap{{"count", std::int64_t{5000000000}}}}}}},
        FieldMap{{"Match", FieldMap{{"All", FieldMap{{"count", std::int32_t{2147483647}}}}}}},
        FieldMap{{"Match", FieldMap{{"Day", FieldMap{{"day", "2026-01-02"}, {"count", 1.5}}}}}},
    };
    for (const FieldMap& document : cases) EXPECT_FALSE(match_counter::CountMatch(document, "2026-01-02"));
}

TEST(CloudSaveTextTest, TheCloudCopyLeavesOutEveryPictureAndNothingElse) {
    const std::string stored = R"({"a":{"id":"a","img":"AAAA","time":"01/02/2026 10:00:00"},"b":{"id":"b","time":"t","img":"BB"}})";
    const auto copy = cloud_save_text::CloudCopy(stored);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, R"({"a":{"id":"a","time":"01/02/2026 10:00:00"},"b":{"id":"b","time":"t"}})");
    EXPECT_EQ(cloud_save_text::CountSaves(*copy), 2);
}

TEST(CloudSaveTextTest, TextsThatAreNoCollectionOfSavesAreRefused) {
    for (const char* text : {"", "[]", "{\"a\":1}", "{\"a\":{}", "\"x\"", "{\"a\":{\"id\":\"a\"},\"b\":[1]}"}) {
        EXPECT_FALSE(cloud_save_text::CloudCopy(text)) << text;
        EXPECT_FALSE(cloud_save_text::IsSaveCollection(text)) << text;
    }
    EXPECT_TRUE(cloud_save_text::IsSaveCollection("{}"));
}

std::vector<std::uint8_t> PngOf(int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

TEST(CloudSaveTextTest, AnUploadLosesTheCloudTracksThisDeviceLacks) {
    const std::string cloud = R"({"a":{"id":"a"},"b":{"id":"b"},"c":{"id":"c"}})";
    EXPECT_EQ(cloud_save_text::CountMissingFrom(cloud, R"({"a":{},"x":{}})"), 2);
    EXPECT_EQ(cloud_save_text::CountMissingFrom(cloud, R"({"c":{},"b":{},"a":{}})"), 0);
    EXPECT_EQ(cloud_save_text::CountMissingFrom(cloud, "not saves"), 3);
    EXPECT_EQ(cloud_save_text::CountMissingFrom("", R"({"a":{}})"), 0);
}

TEST(CloudSaveLayoutTest, PartsJoinToTheTextAndNeverCutACharacter) {
    // Two-, three- and four-byte characters at every offset against a small limit.
    const std::string text = "a\u00e9b\u20acc\U0001F3CEd" + std::string(40, 'x') + "\u00e9\u00e9\u00e9";
    for (std::size_t limit = 4; limit <= 12; ++limit) {
        SCOPED_TRACE(limit);
        const auto parts = cloud_save_layout::Split(text, limit);
        std::string joined;
        for (const std::string& part : parts) {
            ASSERT_FALSE(part.empty());
            ASSERT_LE(part.size(), limit);
            // A part starts on a character's first byte.
            ASSERT_NE(static_cast<unsigned char>(part[0]) & 0xC0, 0x80);
            joined += part;
        }
        EXPECT_EQ(joined, text);
    }
    EXPECT_TRUE(cloud_save_layout::Split("").empty());
    EXPECT_EQ(cloud_save_layout::Split(std::string(2'500'000, 'y')).size(), 3u);
}

TEST(CloudSaveLayoutTest, TheManifestReadsBackAndAPartOnlyForItsUploadAndIndex) {
    const cloud_save_layout::Manifest manifest{"up1", 3, 2'500'000, 90};
    const auto back = cloud_save_layout::ReadManifest(cloud_save_layout::ManifestFields(manifest));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->upload, "up1");
    EXPECT_EQ(back->parts, 3);
    EXPECT_EQ(back->bytes, 2'500'000);
    EXPECT_EQ(back->saves, 90);
    EXPECT_EQ(*cloud_save_layout::ManifestFields(manifest).at("text").AsString(), "");
    // The one-document form and broken manifests are not manifests.
    EXPECT_FALSE(cloud_save_layout::ReadManifest({{"text", "{}"}}));
    EXPECT_FALSE(cloud_save_layout::ReadManifest({{"manifest", "up1"}}));
    EXPECT_FALSE(cloud_save_layout::ReadManifest({{"manifest", FieldMap{{"upload", "up1"}, {"parts", std::int64_t{-1}}, {"bytes", 5}}}}));

    const FieldMap part = cloud_save_layout::PartFields("up1", 1, "slice");
    EXPECT_EQ(cloud_save_layout::ReadPart(part, "up1", 1), "slice");
    EXPECT_FALSE(cloud_save_layout::ReadPart(part, "up2", 1));
    EXPECT_FALSE(cloud_save_layout::ReadPart(part, "up1", 0));
    EXPECT_TRUE(cloud_save_layout::IsPartOf(cloud_save_layout::PartName("up1", 12), "up1"));
    EXPECT_FALSE(cloud_save_layout::IsPartOf("up12-0", "up1"));
    EXPECT_FALSE(cloud_save_layout::IsPartOf("up1", "up1"));
}

TEST(CloudSaveLayoutTest, TheUpdateTimeIsWrittenAsTheSaveListWritesTimes) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(cloud_save_layout::LocalTimeText("2027-01-05T00:47:41.123456Z"), "01/05/2027 00:47:41");
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    EXPECT_EQ(cloud_save_layout::LocalTimeText("2026-12-31T23:30:00Z"), "01/01/2027 00:30:00");
    EXPECT_EQ(cloud_save_layout::LocalTimeText("yesterday"), "");
    unsetenv("TZ");
    tzset();
}

TEST(PictureDecodeTest, PngAndJpegPicturesDecodeToRgba) {
    // 2 x 1: a red pixel, then a half-transparent blue one.
    const auto png = PngOf(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
    const auto fromPng = picture_decode::Decode(png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->width, 2);
    EXPECT_EQ(fromPng->height, 1);
    EXPECT_EQ(fromPng->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));

    std::vector<std::uint8_t> grey(16 * 8 * 3, 200);
    const auto jpegBytes = jpeg::Encode(grey, 16, 8, 3, 90, false);
    ASSERT_TRUE(jpegBytes);
    const auto fromJpeg = picture_decode::Decode(*jpegBytes);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, 16);
    EXPECT_EQ(fromJpeg->height, 8);
    EXPECT_EQ(fromJpeg->channels, 4);
    EXPECT_NEAR(fromJpeg->pixels[0], 200, 3);
    EXPECT_EQ(fromJpeg->pixels[3], 255);
}

TEST(PictureDecodeTest, DamagedOrHugeOrOtherBytesAreRefused) {
    auto png = PngOf(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 9));
    EXPECT_FALSE(picture_decode::Decode(png, 15));
    png.resize(png.size() / 2);
    EXPECT_FALSE(picture_decode::Decode(png));
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(picture_decode::Decode(gif));
    const std::vector<std::uint8_t> fakeJpeg = {0xFF, 0xD8, 0xFF, 0x00, 0x01};
    EXPECT_FALSE(picture_decode::Decode(fakeJpeg));
    EXPECT_FALSE(picture_decode::Decode({}));
}

}  // namespace
