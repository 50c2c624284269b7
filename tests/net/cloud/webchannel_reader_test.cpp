#include "net/cloud/webchannel_reader.h"

#include <gtest/gtest.h>

#include "net/cloud/cloud_json.h"

namespace {

// Frames as the Listen channel sends them: the length counts UTF-16 units of the text.
std::string Frame(const std::string& json, std::size_t units) { return std::to_string(units) + "\n" + json; }

TEST(WebChannelReaderTest, ReadsFramesSplitAtEveryByte) {
    // "é" is two bytes but one unit; "😀" is four bytes and two units.
    const std::string first = R"([[1,[{"text":"é"}]],[2,["noop"]]])";
    const std::string second = R"([[3,[{"text":"😀"}]]])";
    const std::string body = Frame(first, first.size() - 1) + Frame(second, second.size() - 2);

    net::WebChannelReader reader;
    std::vector<net::WebChannelEntry> entries;
    for (char c : body) ASSERT_TRUE(reader.Feed(std::string_view(&c, 1), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].arrayId, 1);
    EXPECT_EQ(entries[0].payload[0]["text"], "é");
    EXPECT_EQ(entries[1].payload[0], "noop");
    EXPECT_EQ(entries[2].arrayId, 3);
    EXPECT_EQ(entries[2].payload[0]["text"], "😀");
}

TEST(WebChannelReaderTest, AcceptsALengthThatCountsATrailingNewline) {
    const std::string json = "[[0,[\"c\",\"SID\",\"\",8,14,30000]]]\n";
    net::WebChannelReader reader;
    std::vector<net::WebChannelEntry> entries;
    ASSERT_TRUE(reader.Feed(Frame(json, json.size()) + Frame("[[1,[\"noop\"]]]", 14), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].payload[1], "SID");
    EXPECT_EQ(entries[1].arrayId, 1);
}

TEST(WebChannelReaderTest, WaitsForAnIncompleteFrame) {
    net::WebChannelReader reader;
    std::vector<net::WebChannelEntry> entries;
    ASSERT_TRUE(reader.Feed("14\n[[5,[\"no", entries));
    EXPECT_TRUE(entries.empty());
    ASSERT_TRUE(reader.Feed("op\"]]]", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].arrayId, 5);
}

TEST(WebChannelReaderTest, FramesNestedDeeperThanADocumentChangeAreRefused) {
    // A document change carrying a document at the document bound fits the frame bound.
    std::string document = "{}";
    for (std::size_t level = 1; level < net::kMaxDocumentDepth; ++level) document = "{\"fields\":" + document + "}";
    const std::string fits = "[[7,[{\"documentChange\":{\"document\":" + document + "}}]]]";
    ASSERT_EQ(codec::json::NestingDepth(fits, 100), net::kMaxChannelFrameDepth);
    net::WebChannelReader reader;
    std::vector<net::WebChannelEntry> entries;
    ASSERT_TRUE(reader.Feed(Frame(fits, fits.size()), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].arrayId, 7);

    for (const std::size_t extra : {std::size_t{1}, std::size_t{100'000}}) {
        const std::string deep = "[[8,[{\"documentChange\":{\"document\":" + std::string(extra, '[') + document +
                                 std::string(extra, ']') + "}}]]]";
        net::WebChannelReader fresh;
        EXPECT_FALSE(fresh.Feed(Frame(deep, deep.size()), entries)) << extra;
    }
}

TEST(WebChannelReaderTest, RefusesWhatIsNotFraming) {
    const std::vector<std::string> bodies = {
        "<html>error</html>",           // an error page
        "5\n{\"a\"}",                   // not an array
        "9\n[[1,2,3]]",                 // an entry that is not [id, payload]
        "11\n[[\"x\",[1]]]",            // an entry id that is not a number
        "99999999999999\n[]",           // an absurd length
    };
    for (const std::string& body : bodies) {
        net::WebChannelReader reader;
        std::vector<net::WebChannelEntry> entries;
        EXPECT_FALSE(reader.Feed(body, entries)) << body;
        EXPECT_FALSE(reader.Feed("14\n[[5,[\"noop\"]]]", entries)) << "stays broken until reset";
        reader.Reset();
        EXPECT_TRUE(reader.Feed("14\n[[5,[\"noop\"]]]", entries));
    }
}

}  // namespace
