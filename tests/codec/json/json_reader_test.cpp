#include "codec/json/json_reader.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using codec::json::ReadError;

TEST(JsonReaderTest, NestingDepthCountsArraysAndObjectsOutsideStrings) {
    const struct {
        const char* text;
        std::size_t depth;
    } cases[] = {
        {"5", 0},
        {"[]", 1},
        {"[{}]", 2},
        {R"({"a":[1,{"b":[]}],"c":{}})", 4},
        {R"(["[[[{{{"])", 1},              // brackets inside a string
        {R"(["\"[[", ["x"]])", 2},         // an escaped quote does not end the string
        {R"(["\\", [[]]])", 3},            // an escaped backslash does
        {"]]]][", 1},                      // not JSON: still counted, never below zero
    };
    for (const auto& c : cases) EXPECT_EQ(codec::json::NestingDepth(c.text, 100), c.depth) << c.text;
    // Counting stops just past the limit.
    EXPECT_EQ(codec::json::NestingDepth(std::string(1'000'000, '['), 8), 9u);
}

TEST(JsonReaderTest, TextsUpToTheBoundAreReadDeeperOnesAreRefused) {
    const std::string atBound = R"({"a":[[{"b":1}]]})";  // four levels
    auto read = codec::json::ReadOrdered(atBound, 4);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value["a"][0][0]["b"], 1);

    read = codec::json::ReadOrdered(atBound, 3);
    EXPECT_EQ(read.error, ReadError::tooDeep);
    EXPECT_TRUE(read.value.is_discarded());

    // Far too deep for any stack if it were ever built and walked.
    const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
    auto unordered = codec::json::Read(deep, 16);
    EXPECT_EQ(unordered.error, ReadError::tooDeep);
    EXPECT_TRUE(unordered.value.is_discarded());

    for (const char* text : {"{", "", "[1,]", "{\"a\":1} x"}) {
        auto broken = codec::json::Read(text, 16);
        EXPECT_EQ(broken.error, ReadError::notJson) << text;
        EXPECT_TRUE(broken.value.is_discarded()) << text;
    }
}

TEST(JsonReaderTest, ErrorsAreDescribedForLogLines) {
    EXPECT_EQ(codec::json::Describe(ReadError::notJson, 8), "is not valid JSON");
    EXPECT_EQ(codec::json::Describe(ReadError::tooDeep, 8), "is nested deeper than 8 levels");
}

}  // namespace
