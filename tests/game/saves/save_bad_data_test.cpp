// Broken stored data: nothing crashes, no save is lost, what is broken is skipped with a log
// line.

#include <string>
#include <vector>

#include "engine/services/log.h"
#include "game/build/id_game_object.h"
#include "tests/game/saves/save_fixture.h"

using nlohmann::ordered_json;

namespace {

// A valid document for a 4 x 1 grid: both gates, one straight, one stack.
ordered_json Document() {
    return ordered_json::parse(
        R"({"data":{"daytime":"12/22/2026 20:10","distance":"0","playerid":0,"sizexz":4,"sizey":1,"inventory":"1,3,7",)"
        R"("randomLength":6,"removeLength":4},)"
        R"("track":{"0":{"id":11,"transform":"-0.2,0.02,-0.1,0,270,0"},"1":{"id":0,"transform":"-0.1,0.02,-0.1,0,90,0"},)"
        R"("2":{"id":12,"transform":"0.1,0.02,0,0,90,0"}},)"
        R"("stack":{"0":{"id":13,"transform":"0,0.02,0.1,0,0,0"}},)"
        R"("time":"12/22/2026 20:10:05","id":"save-1","rot":"-5.5,120,0","distance":"3.25"})");
}

std::vector<int> PlacedIds() {
    std::vector<int> ids;
    engine::Transform& placed = *GridBuild::Instance->PlacedObjects();
    for (std::size_t i = 0; i < placed.childCount(); ++i) ids.push_back(placed.GetChild(i)->gameObject().GetComponent<IdGameObject>()->id);
    return ids;
}

}  // namespace

TEST_F(SaveTest, UnreadableCollectionIsKeptAsideWhenSaving) {
    for (const std::string stored : {"{not json", "[1,2,3]", "\"text\""}) {
        Store(stored);
        engine::LogCapture log;
        OpenGame(4, 1, 1);
        save().SaveGame();
        const ordered_json collection = Collection();
        ASSERT_EQ(collection.size(), 1u) << stored;
        EXPECT_TRUE(collection.contains(save().saveId()));
        EXPECT_TRUE(log.Contains("saveTrack.unreadable-")) << stored;
        engine::SettingsStore::Default().DeleteKey(GameUtils::SaveTrack);
    }
    // Every unreadable text kept, under keys of its own.
    auto& store = engine::SettingsStore::Default();
    EXPECT_EQ(store.GetString("saveTrack.unreadable-1"), "{not json");
    EXPECT_EQ(store.GetString("saveTrack.unreadable-2"), "[1,2,3]");
    EXPECT_EQ(store.GetString("saveTrack.unreadable-3"), "\"text\"");
}

// A collection of one save whose "img" member holds arrays nested `depth` deep.
std::string NestedCollection(std::size_t depth) {
    return R"({"deep":{"id":"deep","time":"01/01/2026 10:00:00","img":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}}";
}

TEST_F(SaveTest, CollectionNestedTooDeeplyIsKeptAsideWhenSaving) {
    // 80,000 levels overflowed the stack when the collection was written back; seven arrays make
    // nine levels, the first depth past the bound (the collection needs four).
    for (const std::size_t depth : {std::size_t{80'000}, std::size_t{7}}) {
        const std::string stored = NestedCollection(depth);
        Store(stored);
        engine::LogCapture log;
        OpenGame(4, 1, 3);
        save().SaveGame();
        const ordered_json collection = Collection();
        ASSERT_EQ(collection.size(), 1u) << depth;
        EXPECT_TRUE(collection.contains(save().saveId())) << depth;
        EXPECT_TRUE(log.Contains("the stored \"saveTrack\" is nested deeper than 8 levels; kept it under \"saveTrack.unreadable-1\""))
            << depth;
        EXPECT_EQ(engine::SettingsStore::Default().GetString("saveTrack.unreadable-1"), stored) << depth;
        engine::SettingsStore::Default().DeleteAll();
    }
}

TEST_F(SaveTest, CollectionAtTheDepthBoundIsRead) {
    // Eight levels: the collection, the save and six arrays.
    Store(NestedCollection(6));
    OpenGame(4, 1, 4);
    save().SaveGame();
    const ordered_json collection = Collection();
    EXPECT_EQ(collection.size(), 2u);
    EXPECT_TRUE(collection.contains("deep"));
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey("saveTrack.unreadable-1"));
}

TEST_F(SaveTest, MembersThatAreNotDocumentsSurviveASave) {
    Store(R"({"odd":5,"list":[1],"ok":{"id":"ok"}})");
    OpenGame(4, 1, 2);
    save().SaveGame();
    EXPECT_EQ(Stored(), std::string(R"({"odd":5,"list":[1],"ok":{"id":"ok"},")") + save().saveId() + "\":" +
                            Collection()[save().saveId()].dump() + "}");
}

TEST_F(SaveTest, DocumentLackingWhatTheTrackNeedsOpensANewGameAndKeepsTheSave) {
    const std::vector<std::vector<std::string>> cases = {
        {"id"}, {"rot"}, {"distance"}, {"data"}, {"track"}, {"data", "sizexz"}, {"data", "sizey"}, {"data", "playerid"},
        {"data", "inventory"}, {"data", "randomLength"}, {"data", "removeLength"},
    };
    int seed = 10;
    for (const auto& path : cases) {
        ordered_json doc = Document();
        if (path.size() == 1) doc.erase(path[0]);
        else doc[path[0]].erase(path[1]);
        const std::string stored = ordered_json{{"save-1", doc}}.dump();
        Store(stored);
        engine::LogCapture log;
        OpenGame(6, 1, static_cast<std::uint32_t>(seed++), doc);
        const std::string what = path.back();
        EXPECT_TRUE(log.Contains("cannot open the save")) << what;
        // A new game of the chosen size with its gates, a fresh identity and a full supply.
        EXPECT_EQ(grid().WidthCells(), 6) << what;
        EXPECT_EQ(PlacedIds().size(), 2u) << what;
        EXPECT_NE(save().saveId(), "save-1") << what;
        EXPECT_TRUE(App().saveDict.is_null()) << what;
        EXPECT_EQ(Stored(), stored) << what;
    }
}

TEST_F(SaveTest, MembersOfTheWrongKindOrRangeCountAsMissing) {
    const std::vector<std::pair<std::string, ordered_json>> cases = {
        {"sizexz", "4"}, {"sizexz", 0}, {"sizexz", 100000}, {"sizey", 9}, {"playerid", 2}, {"randomLength", 1.5},
    };
    int seed = 30;
    for (const auto& [key, value] : cases) {
        ordered_json doc = Document();
        doc["data"][key] = value;
        engine::LogCapture log;
        OpenGame(4, 1, static_cast<std::uint32_t>(seed++), doc);
        EXPECT_TRUE(log.Contains("cannot open the save")) << key << " " << value.dump();
        EXPECT_NE(save().saveId(), "save-1");
    }
    ordered_json doc = Document();
    doc["rot"] = "1,2";
    engine::LogCapture log;
    OpenGame(4, 1, 40, doc);
    EXPECT_TRUE(log.Contains("cannot open the save"));
}

TEST_F(SaveTest, TrackKeysThatAreNotIndexesAreSkippedAndGapsReadOnInOrder) {
    ordered_json doc = Document();
    doc["track"] = ordered_json::parse(
        R"({"2":{"id":12,"transform":"0.1,0.02,0,0,90,0"},"first":{"id":0,"transform":"0,0.02,0,0,0,0"},)"
        R"("0":{"id":11,"transform":"-0.2,0.02,-0.1,0,270,0"},"05":{"id":0,"transform":"0,0.02,0.1,0,0,0"},)"
        R"("7":{"id":0,"transform":"-0.1,0.02,0.1,0,0,0"},"8":{"id":0,"transform":"1,2"},"9":"piece"})");
    doc["stack"] = ordered_json::parse(R"({"x":{"transform":"0,0.02,0,0,0,0"},"1":{"transform":"0.1,0.02,0.1,0,0,0"}})");
    engine::LogCapture log;
    OpenGame(4, 1, 50, doc);
    EXPECT_EQ(save().saveId(), "save-1");
    // Index order: 0, 2, 7; "first" and "05" are not indexes, 8 and 9 are not entries.
    EXPECT_EQ(PlacedIds(), (std::vector<int>{11, 12, 0}));
    EXPECT_EQ(grid().StackContainer()->childCount(), 1u);
    EXPECT_TRUE(log.Contains("\"first\" is not an index"));
    EXPECT_TRUE(log.Contains("\"05\" is not an index"));
    EXPECT_TRUE(log.Contains("entry 8 is not an object entry"));
    EXPECT_TRUE(log.Contains("entry 9 is not an object entry"));
    EXPECT_NE(StartPoint::Instance.Get(), nullptr);
}

TEST_F(SaveTest, TransformsThatAreNotFiniteAreSkipped) {
    ordered_json doc = Document();
    // Entry 1 (a straight) at NaN, entry 3 at an infinity, entry 4 beyond the float range; the
    // gates stay where they were.
    doc["track"]["1"]["transform"] = "NaN,0.02,-0.1,0,90,0";
    doc["track"]["3"] = ordered_json{{"id", 0}, {"transform", "0,0.02,Infinity,0,0,0"}};
    doc["track"]["4"] = ordered_json{{"id", 0}, {"transform", "0,0.02,0,0,1e39,0"}};
    doc["stack"]["0"]["transform"] = "0,-Infinity,0.1,0,0,0";
    engine::LogCapture log;
    OpenGame(4, 1, 80, doc);
    EXPECT_EQ(save().saveId(), "save-1");
    EXPECT_EQ(PlacedIds(), (std::vector<int>{11, 12}));
    EXPECT_EQ(grid().StackContainer()->childCount(), 0u);
    EXPECT_TRUE(log.Contains("a \"track\" entry of id 0 is not a finite place; skipped"));
    EXPECT_NE(StartPoint::Instance.Get(), nullptr);
}

TEST_F(SaveTest, InventoryWithFewerThanThreeNumbersDrawsANewThree) {
    for (const char* inventory : {"1,3", "", "1,x,7", "1,,7"}) {
        ordered_json doc = Document();
        doc["data"]["inventory"] = inventory;
        engine::LogCapture log;
        OpenGame(4, 1, 60, doc);
        EXPECT_TRUE(log.Contains("does not hold three numbers")) << inventory;
        // The rest of the save still opens.
        EXPECT_EQ(save().saveId(), "save-1");
        EXPECT_EQ(supply().GetRandomLength(), 6);
        const auto offer = supply().randomItemsIndex;
        EXPECT_TRUE(offer[0] >= 0 && offer[0] <= 1 && offer[1] >= 2 && offer[1] <= 4 && offer[2] >= 5 && offer[2] <= 10);
    }
    // Blanks around the numbers read like .NET's integer reading does.
    ordered_json doc = Document();
    doc["data"]["inventory"] = " 0, 4 ,9,2";
    OpenGame(4, 1, 61, doc);
    EXPECT_EQ(supply().randomItemsIndex, (std::array<int, 3>{0, 4, 9}));
}

TEST_F(SaveTest, StackMemberMissingOrNotAnObjectRestoresNoStacks) {
    ordered_json doc = Document();
    doc.erase("stack");
    OpenGame(4, 1, 70, doc);
    EXPECT_EQ(grid().StackContainer()->childCount(), 0u);
    EXPECT_EQ(PlacedIds().size(), 3u);
    doc["stack"] = "none";
    OpenGame(4, 1, 71, doc);
    EXPECT_EQ(grid().StackContainer()->childCount(), 0u);
    EXPECT_EQ(PlacedIds().size(), 3u);
}
