// A damaged object gives up only the members the damage is in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/json/json_salvage.h"

using nlohmann::ordered_json;

namespace {

// Five saves shaped like the stored collection: nested objects, numbers, strings with commas.
ordered_json Collection() {
    ordered_json collection = ordered_json::object();
    for (int i = 0; i < 5; ++i) {
        const std::string id = "save-" + std::to_string(i);
        ordered_json save;
        save["data"] = {{"sizexz", 4 + i}, {"inventory", "1,2,3"}, {"removeLength", -i}};
        save["track"] = {{"0", {{"id", 7}, {"transform", "0.1,0,0.25,0,90,0"}}}, {"1", {{"id", 8}, {"transform", "1E-05,0,0,0,0,0"}}}};
        save["id"] = id;
        save["img"] = "QUJDRA==";
        collection[id] = save;
    }
    return collection;
}

ordered_json Read(const std::string& text, bool mend = false, std::size_t* lost = nullptr) {
    const auto result = codec::json::SalvageOrdered(text, {8, mend});
    ordered_json object = ordered_json::object();
    for (const auto& member : result.members) {
        if (!member.cutShort) object[member.key] = member.value;
    }
    if (lost) *lost = result.lostParts;
    return object;
}

// The members of expected other than `except`, missing or different in got.
std::vector<std::string> LostOthers(const ordered_json& expected, const ordered_json& got, const std::string& except) {
    std::vector<std::string> lost;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.key() == except) continue;
        if (!got.contains(it.key()) || got[it.key()] != *it) lost.push_back(it.key());
    }
    return lost;
}

TEST(JsonSalvageTest, OneBadByteAnywhereInOneMemberCostsAtMostThatMember) {
    const ordered_json collection = Collection();
    const std::string text = collection.dump();
    const std::string key = "\"save-2\":";
    const std::size_t start = text.find(key);
    const std::size_t end = text.find("\"save-3\":") - 1;  // the comma before the next save
    ASSERT_NE(start, std::string::npos);
    for (const char bad : {'\0', '\xFF', '"', '}', 'x'}) {
        for (std::size_t at = start; at <= end; ++at) {
            std::string damaged = text;
            damaged[at] = bad;
            const std::string where = "byte " + std::to_string(at) + " set to " + std::to_string(int(static_cast<unsigned char>(bad))) +
                                      ": " + damaged.substr(at > 20 ? at - 20 : 0, 40);
            EXPECT_EQ(LostOthers(collection, Read(damaged), "save-2"), std::vector<std::string>{}) << where;
            // No member that is not the object's own comes in; the damaged one may, read leniently
            // or under a damaged key.
            for (const auto& member : codec::json::SalvageOrdered(damaged, {8, false}).members) {
                EXPECT_TRUE(collection.contains(member.key) || member.mended || member.value == collection["save-2"])
                    << member.key << " at " << where;
            }
        }
    }
}

TEST(JsonSalvageTest, OneBadByteInOneSaveOfTheSettingsFileCostsAtMostThatSave) {
    // The settings file holds the collection as one string: every quote inside is escaped.
    const ordered_json collection = Collection();
    const std::string text = ordered_json{{"a", {{"int", 1}}}, {"saveTrack", {{"string", collection.dump()}}}, {"z", {{"int", 2}}}}.dump();
    const std::size_t start = text.find("\\\"save-2\\\":");
    const std::size_t comma = text.find("\\\"save-3\\\":") - 1;
    ASSERT_NE(start, std::string::npos);
    for (const char bad : {'\0', '\xFF', '"', '\\', '}'}) {
        for (std::size_t at = start; at <= comma; ++at) {
            std::string damaged = text;
            damaged[at] = bad;
            const std::string where = "byte " + std::to_string(at) + " set to " + std::to_string(int(static_cast<unsigned char>(bad)));
            const ordered_json settings = Read(damaged, true);
            ASSERT_TRUE(settings.contains("saveTrack")) << where;
            EXPECT_EQ(settings["z"]["int"], 2) << where;
            const ordered_json saves = Read(settings["saveTrack"]["string"].get<std::string>());
            if (at < comma) {
                EXPECT_EQ(LostOthers(collection, saves, "save-2"), std::vector<std::string>{}) << where;
            } else {
                // A bad byte for the comma between two saves can spoil the escape of the next
                // save's key: one of the two may go.
                EXPECT_LE(LostOthers(collection, saves, "").size(), 1u) << where;
            }
        }
    }
}

TEST(JsonSalvageTest, ATextCutAnywhereKeepsEveryMemberBeforeTheCut) {
    const ordered_json collection = Collection();
    const std::string text = collection.dump();
    for (std::size_t length = 0; length < text.size(); ++length) {
        const ordered_json got = Read(text.substr(0, length));
        for (auto it = collection.begin(); it != collection.end(); ++it) {
            const std::size_t ends = text.find("\"" + it.key() + "\":") + it->dump().size() + it.key().size() + 3;
            if (ends <= length) {
                EXPECT_EQ(got[it.key()], *it) << "cut at " << length;
            } else {
                EXPECT_FALSE(got.contains(it.key())) << "cut at " << length;
            }
        }
    }
}

TEST(JsonSalvageTest, TableOfDamages) {
    const std::string whole = R"({"a":{"int":1},"b":{"string":"x\u00e9y"},"c":{"float":"0.5"},"d":{"int":4}})";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> keys;  // the members read whole
        std::string bValue;             // b's text when read
    };
    const std::vector<Case> cases = {
        {"cut by one byte", whole.substr(0, whole.size() - 1), {"a", "b", "c", "d"}, "x\xC3\xA9y"},
        {"cut inside a member", whole.substr(0, whole.find("0.5")), {"a", "b"}, "x\xC3\xA9y"},
        {"NUL inside a string", R"({"a":{"int":1},"b":{"string":"x)" + std::string(1, '\0') + R"(y"},"c":{"float":"0.5"},"d":{"int":4}})",
         {"a", "b", "c", "d"}, std::string("x\0y", 3)},
        {"invalid UTF-8 inside a string", R"({"a":{"int":1},"b":{"string":"x)" "\xC3" R"(y"},"c":{"float":"0.5"},"d":{"int":4}})",
         {"a", "b", "c", "d"}, "x\xEF\xBF\xBDy"},
        {"a broken member", R"({"a":{"int":1},"b":{"string":"x\u00e9y"},"c":{"float":0.5"},"d":{"int":4}})", {"a", "b", "d"},
         "x\xC3\xA9y"},
        {"a bad escape", R"({"a":{"int":1},"b":{"string":"x\qy"},"c":{"float":"0.5"},"d":{"int":4}})", {"a", "b", "c", "d"},
         "x\xEF\xBF\xBDy"},
        {"a lone surrogate", R"({"a":{"int":1},"b":{"string":"x\ud800y"},"c":{"float":"0.5"},"d":{"int":4}})", {"a", "b", "c", "d"},
         "x\xEF\xBF\xBDy"},
        {"a bad first byte", "x" + whole.substr(1), {"a", "b", "c", "d"}, "x\xC3\xA9y"},
        {"a bad last byte", whole.substr(0, whole.size() - 1) + "x", {"a", "b", "c", "d"}, "x\xC3\xA9y"},
    };
    for (const Case& c : cases) {
        const auto result = codec::json::Salvage(c.text, {4, false});
        std::vector<std::string> keys;
        for (const auto& member : result.members) {
            if (member.cutShort) continue;
            keys.push_back(member.key);
            if (member.key == "b") {
                EXPECT_EQ(member.value["string"], c.bValue) << c.what;
            }
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST(JsonSalvageTest, ACutStringKeepsWhatWasThere) {
    const auto result = codec::json::Salvage(R"({"a":{"int":1},"s":{"string":"abc)", {4, false});
    ASSERT_EQ(result.members.size(), 2u);
    EXPECT_TRUE(result.cutShort);
    EXPECT_TRUE(result.members[1].cutShort);
    EXPECT_EQ(result.members[1].value["string"], "abc");
}

TEST(JsonSalvageTest, AStrayQuoteInsideAStringOfJsonIsMendedWhereAsked) {
    // The settings file carries the save collection as one string, its quotes escaped: a bad
    // byte on one backslash leaves a bare quote in the middle of that string.
    const std::string inner = Collection().dump();
    const std::string text = ordered_json{{"a", {{"int", 1}}}, {"saveTrack", {{"string", inner}}}, {"z", {{"int", 2}}}}.dump();
    std::string damaged = text;
    damaged[damaged.find("\\\"save-3")] = 'x';

    std::size_t lost = 0;
    const ordered_json strict = Read(damaged, false, &lost);
    EXPECT_FALSE(strict.contains("saveTrack"));
    EXPECT_EQ(lost, 1u);

    const ordered_json mended = Read(damaged, true, &lost);
    EXPECT_EQ(lost, 0u);
    ASSERT_TRUE(mended.contains("saveTrack"));
    EXPECT_EQ(mended["z"]["int"], 2);
    // Inside, only the save whose key lost its quote is gone.
    const ordered_json saves = Read(mended["saveTrack"]["string"].get<std::string>());
    EXPECT_EQ(LostOthers(Collection(), saves, "save-3"), std::vector<std::string>{});
}

TEST(JsonSalvageTest, NestingBeyondTheBoundIsNeverBuilt) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string text = R"({"a":1,"deep":)" + deep + R"(,"b":2})";
    const auto result = codec::json::Salvage(text, {8, true});
    std::vector<std::string> keys;
    for (const auto& member : result.members) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(result.lostParts, 1u);

    const std::string allowed = R"({"a":[[[[[[1]]]]]]})";  // seven levels
    EXPECT_EQ(codec::json::Salvage(allowed, {7, false}).members.size(), 1u);
    EXPECT_EQ(codec::json::Salvage(allowed, {6, false}).members.size(), 0u);
}

}  // namespace
