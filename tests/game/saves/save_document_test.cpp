// The save document: its exact text, the collection it goes into, and the round trip back
// into the game scene.

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/math/quaternion.h"
#include "game/assets/catalogue.h"
#include "game/build/id_game_object.h"
#include "game/saves/adapter_object.h"
#include "tests/game/saves/save_fixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using nlohmann::ordered_json;

namespace {

// A small fixed track on a 4 x 1 grid: start gate, a straight turned 90 degrees, a right
// curve, the finish gate and one stack; the stack is listed with the placed objects too
// (records keep it there) and comes back from "stack" alone.
const char* const kGolden =
    R"({"data":{"daytime":"12/22/2026 20:10","distance":"0","playerid":1,"sizexz":4,"sizey":1,"inventory":"1,3,7",)"
    R"("randomLength":6,"removeLength":4},)"
    R"("track":{"0":{"id":11,"transform":"-0.2,0.02,-0.1,0,270,0"},"1":{"id":0,"transform":"-0.1,0.02,-0.1,0,90,0"},)"
    R"("2":{"id":1,"transform":"0,0.02,-0.1,0,0,0"},"3":{"id":12,"transform":"0.1,0.02,0,0,90,0"},)"
    R"("4":{"id":13,"transform":"0,0.02,0.1,0,0,0"}},)"
    R"("stack":{"0":{"id":13,"transform":"0,0.02,0.1,0,0,0"}},)"
    R"("time":"12/22/2026 20:10:05","id":"save-11302026081500","rot":"-5.5,120,0","distance":"3.25"})";

struct Placed {
    int id;
    Vector3 position;
    Vector3 euler;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> Objects(engine::Transform& container) {
    std::vector<Placed> list;
    for (std::size_t i = 0; i < container.childCount(); ++i) {
        engine::Transform& t = *container.GetChild(i);
        if (auto* id = t.gameObject().GetComponent<IdGameObject>()) list.push_back({id->id, t.position(), t.eulerAngles()});
    }
    return list;
}

}  // namespace

TEST_F(SaveTest, GoldenDocumentOfASmallTrackIsWrittenByteForByte) {
    // Opening the fixed document and saving it again writes it unchanged: every member, its
    // order and its number text.
    OpenGame(6, 2, 1, ordered_json::parse(kGolden));
    EXPECT_EQ(Stored(), "");
    save().SaveGame();
    EXPECT_EQ(Stored(), std::string(R"({"save-11302026081500":)") + kGolden + "}");
}

TEST_F(SaveTest, NewSaveIdentityComesFromTheClockAndTheRandomSource) {
    OpenGame(4, 1, 5);
    EXPECT_EQ(save().saveId(), "save-12222026201005");
    const Vector3 rot = save().saveRot();
    EXPECT_GE(rot.x, -20.0f);
    EXPECT_LE(rot.x, 10.0f);
    EXPECT_GE(rot.y, 0.0f);
    EXPECT_LE(rot.y, 360.0f);
    EXPECT_EQ(rot.z, 0.0f);
    EXPECT_GE(save().saveDistance(), 2.5f);
    EXPECT_LE(save().saveDistance(), 3.5f);
}

TEST_F(SaveTest, NumberTextInsideTransformReadsBackToTheSameFloats) {
    OpenGame(4, 1, 2);
    // An object nowhere near a cell, so that nothing snaps it.
    static const engine::Prefab marker{"Marker", [](GameObject& root) { root.AddComponent<IdGameObject>().id = 42; }};
    GameObject& object = engine::Instantiate(marker, grid().PlacedObjects(), Vector3(1e-05f, 2.5e+07f, -2.5f), Quaternion::Euler(0, 90, 0));
    (void)object;
    save().SaveGame();
    const ordered_json doc = Collection()[save().saveId()];
    std::string transform;
    for (const auto& [key, entry] : doc["track"].items()) {
        if (entry["id"] == 42) transform = entry["transform"];
    }
    EXPECT_EQ(transform, "1E-05,2.5E+07,-2.5,0,90,0");
    const auto back = SaveRaceTrack::ParseFloats(transform, 6).value();
    EXPECT_EQ(back[0], 1e-05f);
    EXPECT_EQ(back[1], 2.5e+07f);
    EXPECT_EQ(back[2], -2.5f);
    EXPECT_EQ(back[4], 90.0f);
}

TEST_F(SaveTest, SavingTwiceOfflineKeepsOneMemberWithTheSecondDocument) {
    Store(R"({"older":{"id":"older"}})");
    OpenGame(4, 1, 3);
    save().SaveGame();
    supply().SetRandomLength(3);
    save().SaveGame();
    const ordered_json collection = Collection();
    ASSERT_EQ(collection.size(), 2u);
    EXPECT_EQ(collection.begin().key(), "older");
    EXPECT_EQ(collection[save().saveId()]["data"]["randomLength"], 3);
}

TEST_F(SaveTest, SavingTwiceInARoomKeepsTwoMembersWithRemovals10) {
    OpenGame(4, 1, 4);
    supply().isOnline = true;
    remover().SetRemoveLength(2);
    save().SaveGame();
    save().SaveGame();
    const ordered_json collection = Collection();
    ASSERT_EQ(collection.size(), 2u);
    std::vector<std::string> ids;
    for (const auto& [key, doc] : collection.items()) {
        EXPECT_EQ(doc["id"], key);
        EXPECT_EQ(doc["data"]["removeLength"], 10);
        ids.push_back(key);
    }
    // Both made within one second: the second id is still a fresh one.
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(SaveTest, SaveUnderAnExistingIdReplacesTheMemberWhereItStands) {
    Store(R"({"a":{"id":"a"},"save-x":{"id":"save-x","old":true},"c":{"id":"c"}})");
    OpenGame(4, 1, 6);
    save().setSaveId("save-x");
    save().SaveGame();
    const ordered_json collection = Collection();
    std::vector<std::string> keys;
    for (const auto& [key, doc] : collection.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "save-x", "c"}));
    EXPECT_FALSE(collection["save-x"].contains("old"));
    EXPECT_FALSE(collection["save-x"].contains("img"));
}

TEST_F(SaveTest, RoundTripRestoresCellsPiecesStacksOfferAndCounters) {
    OpenGame(6, 2, 7);
    // A few pieces by hand, one of them on the upper level and turned.
    const Vector3 o = grid().transform().position();
    grid().SetTrackObject(catalogue::Pieces()[2].prefab, o + Vector3(-0.1f, 0.0f, 0.0f), Quaternion::Euler(0, 90, 0));
    grid().SetTrackObject(catalogue::Pieces()[5].prefab, o + Vector3(0.1f, 0.08f, -0.1f), Quaternion::Euler(0, 180, 0));
    grid().SetTrackObject(catalogue::Pieces()[0].prefab, o + Vector3(0.0f, 0.0f, 0.2f), Quaternion::identity());
    engine::Instantiate(catalogue::StackPrefab(), grid().StackContainer(), o + Vector3(0.2f, 0.08f, 0.1f), Quaternion::identity());
    supply().SetItemActive(0, 4, 9);
    supply().SetRandomLength(7);
    remover().SetRemoveLength(3);
    Frame();

    const std::vector<bool> cells = grid().hadObject;
    const auto placed = Objects(*grid().PlacedObjects());
    const auto stacks = Objects(*grid().StackContainer());
    const int player = StartPoint::Instance->playerId;
    const std::string id = save().saveId();
    ASSERT_GE(stacks.size(), 1u);
    ASSERT_EQ(placed.size(), 5u);
    save().SaveGame();

    // The menu opens the stored save in a fresh game scene of another size.
    OpenGame(4, 1, 99, Collection()[id]);
    EXPECT_EQ(grid().WidthCells(), 6);
    EXPECT_EQ(grid().LevelsChosen(), 2);
    EXPECT_EQ(App().CurrentXZ(), 6);
    EXPECT_EQ(grid().hadObject, cells);
    const auto placedAgain = Objects(*grid().PlacedObjects());
    ASSERT_EQ(placedAgain.size(), placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placedAgain[i].id, placed[i].id) << i;
        EXPECT_LT(Vector3::Distance(placedAgain[i].position, placed[i].position), 1e-6f) << i;
        EXPECT_LT(Vector3::Distance(placedAgain[i].euler, placed[i].euler), 1e-3f) << i;
    }
    const auto stacksAgain = Objects(*grid().StackContainer());
    ASSERT_EQ(stacksAgain.size(), stacks.size());
    for (std::size_t i = 0; i < stacks.size(); ++i) EXPECT_LT(Vector3::Distance(stacksAgain[i].position, stacks[i].position), 1e-6f);
    EXPECT_EQ(supply().randomItemsIndex, (std::array<int, 3>{0, 4, 9}));
    EXPECT_EQ(supply().GetRandomLength(), 7);
    EXPECT_EQ(remover().GetRemoveLength(), 3);
    ASSERT_NE(StartPoint::Instance.Get(), nullptr);
    EXPECT_EQ(StartPoint::Instance->playerId, player);
    EXPECT_NE(StartPoint::Instance->GetPlayers(0), nullptr);
    EXPECT_NE(StartPoint::Instance->GetPlayers(1), nullptr);
    // The save keeps its identity: saving again overwrites it in place.
    EXPECT_EQ(save().saveId(), id);
    save().SaveGame();
    EXPECT_EQ(Collection().size(), 1u);
}

TEST_F(SaveTest, TrackOfOnlyTheGatesSavesTwoEntriesAndLoadsGatesAndCars) {
    OpenGame(4, 1, 8);
    // No stacks this time.
    for (std::size_t i = grid().StackContainer()->childCount(); i-- > 0;) {
        GameObject& stack = grid().StackContainer()->GetChild(i)->gameObject();
        stack.transform().SetParent(nullptr);
        engine::Destroy(&stack);
    }
    Frame();
    save().SaveGame();
    const ordered_json doc = Collection()[save().saveId()];
    ASSERT_EQ(doc["track"].size(), 2u);
    EXPECT_EQ(doc["stack"].size(), 0u);
    OpenGame(4, 1, 9, doc);
    const auto placed = Objects(*grid().PlacedObjects());
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].id, catalogue::kStartGateId);
    EXPECT_EQ(placed[1].id, catalogue::kFinishGateId);
    EXPECT_EQ(grid().StackContainer()->childCount(), 0u);
    ASSERT_NE(StartPoint::Instance.Get(), nullptr);
    EXPECT_NE(StartPoint::Instance->GetPlayer(), nullptr);
}

TEST_F(SaveTest, CatalogueIdsDecideWhatComesBack) {
    ordered_json doc = ordered_json::parse(kGolden);
    doc["track"] = ordered_json::parse(
        R"({"0":{"id":11,"transform":"-0.2,0.02,-0.1,0,270,0"},"1":{"id":0,"transform":"-0.1,0.02,0.1,0,0,0"},)"
        R"("2":{"id":77,"transform":"0,0.02,0,0,0,0"},"3":{"id":0,"transform":"0.1,0.02,0.1,0,0,0"}})");
    // Without "img", as after a cloud download, and with the angle in parentheses.
    doc["rot"] = "(-5.5,120,0)";
    OpenGame(4, 1, 10, doc);
    const auto placed = Objects(*grid().PlacedObjects());
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[1].id, 0);
    EXPECT_EQ(placed[2].id, 0);
    EXPECT_EQ(placed[2].position, Vector3(0.1f, 0.02f, 0.1f));
    EXPECT_EQ(save().saveRot(), Vector3(-5.5f, 120.0f, 0.0f));
}

TEST_F(SaveTest, HeadlessCaptureStoresTheSaveWithoutPictureAndShowsTheInterfaceAgain) {
    OpenGame(4, 1, 11);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    save().SaveGame();
    // No renderer: stored at once, without "img".
    EXPECT_EQ(save().pendingSaves(), 0);
    EXPECT_TRUE(canvas->activeSelf());
    const ordered_json doc = Collection()[save().saveId()];
    EXPECT_FALSE(doc.contains("img"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"data", "track", "stack", "time", "id", "rot", "distance"}));
}

TEST(SaveTime, TextsAndParsing) {
    const save_time::DateTime t{2025, 3, 7, 9, 5, 4};
    EXPECT_EQ(save_time::TimeText(t), "03/07/2025 09:05:04");
    EXPECT_EQ(save_time::DayTimeText(t), "03/07/2025 09:05");
    EXPECT_EQ(save_time::SaveIdText(t), "save-03072025090504");
    EXPECT_EQ(save_time::ParseTimeText("03/07/2025 09:05:04")->Compare(t), 0);
    for (const char* bad : {"", "3/7/2025 9:05:04", "03/07/2025 09:05", "13/01/2025 00:00:00", "02/29/2025 00:00:00",
                            "01/01/2025 24:00:00", "07.03.2025 09:05:04", "03/07/2025 09:05:04 PM", "ab/cd/efgh ij:kl:mn"}) {
        EXPECT_FALSE(save_time::ParseTimeText(bad).has_value()) << bad;
    }
    EXPECT_TRUE(save_time::ParseTimeText("02/29/2024 23:59:59").has_value());
}
