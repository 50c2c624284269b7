// The online game scene's own parts, with the room's events handed to an unconnected room
// client as the server sends them: the placing sound, the cars' name labels, and the track
// save and race record both players keep.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/build/item_build.h"
#include "game/headless/track_builder.h"
#include "game/headless/track_plan.h"
#include "game/online/network_client.h"
#include "game/race/car_ai.h"
#include "game/race/start_point.h"
#include "game/saves/adapter_object.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/game/scenes/app_scenes_fixture.h"

using engine::GameObject;
using engine::Vector3;
using nlohmann::ordered_json;
using Project::Networking::NetworkClient;

namespace {

bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }

class OnlineSceneTest : public AppScenesTest {
protected:
    OnlineSceneTest() : AppScenesTest("online-scene") {}

    void SetUp() override {
        AppScenesTest::SetUp();
        // The room client of the menu, not connected: the test hands it the events.
        auto& client = GameObject::Create("NetworkClient").AddComponent<NetworkClient>();
        client.autoConnect = false;
        client.loadMenuOnStart = false;
        client_ = &client;
        // The app state the menu made, which keeps the record names.
        GameObject::Create("GameManager").AddComponent<GameManager>();
        Frames();
        // The room of 6 x 1 cells the player joined.
        Handle("joinGame", {{"sizexz", 6}, {"sizey", 1}});
        Open(GameUtils::GameOnlineIndex);
    }

    void Handle(const std::string& event, const ordered_json& payload = nullptr) {
        client_->HandleForTest(event, payload.is_null() ? ordered_json::array() : ordered_json::array({payload}));
        Frames();
    }

    // The room as the server opens it on 6 x 1 cells: the start gate on the low x edge, the
    // finish on the high x edge, both facing out, and the two cars.
    void OpenRoom(int isplayer) {
        Handle("spawnObject", {{"name", "StartGate"}, {"id", "g1"}, {"userid", "server"},
                               {"position", {{"x", -0.3}, {"y", 0}, {"z", 0}}}, {"rotationy", -90}});
        Handle("spawnObject", {{"name", "FinishGate"}, {"id", "g2"}, {"userid", "server"},
                               {"position", {{"x", 0.2}, {"y", 0}, {"z", 0}}}, {"rotationy", 90}});
        Handle("startGame", {{"isplayer", isplayer}, {"carcolor0", "FF3B30"}, {"carcolor1", "2E7DFF"}});
    }

    // A track from the start gate to the finish, each piece placed as the server places the
    // pieces of either player ("serverSpawn").
    void LayTrack() {
        std::string error;
        TrackBuilder builder(*engine_, error, kFrame);
        track_plan::Grid plan;
        ASSERT_TRUE(builder.ReadGrid(plan)) << error;
        std::vector<track_plan::Placement> route;
        for (std::uint32_t seed = 1; seed <= 8 && route.empty(); ++seed) route = track_plan::Plan(plan, seed);
        ASSERT_FALSE(route.empty()) << "no track between the gates";
        int id = 0;
        for (const track_plan::Placement& step : route) {
            const Vector3 at = builder.PointOf(step.origin);
            Handle("serverSpawn", {{"name", catalogue::Pieces()[static_cast<std::size_t>(step.piece)].prefab.name},
                                   {"id", "p" + std::to_string(++id)},
                                   {"userid", "a"},
                                   {"position", {{"x", at.x}, {"y", at.y}, {"z", at.z}}},
                                   {"rotation", {{"x", 0}, {"y", step.heading * 90}, {"z", 0}}}});
        }
        pieces_ = route.size();
    }

    // Starts the race as the room does and steps until the results panel opens.
    bool RaceToResults() {
        Handle("startRace");
        for (int frame = 0; frame < 180 * 60; ++frame) {
            Frames();
            if (Shown("ResultsPanel")) {
                raceFrames_ = frame;
                return true;
            }
        }
        return false;
    }

    // The stored track saves.
    static ordered_json StoredSaves() {
        const std::string text = engine::SettingsStore::Default().GetString(GameUtils::SaveTrack);
        return text.empty() ? ordered_json::object() : ordered_json::parse(text);
    }

    engine::Ref<NetworkClient> client_;
    std::size_t pieces_ = 0;
    int raceFrames_ = 0;
};

// The controller's sound plays from taking a piece until it is applied or put back.
TEST_F(OnlineSceneTest, ThePlacingSoundPlaysWhileAPieceIsInHand) {
    OpenRoom(0);
    auto* sound = ItemBuild::Instance->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr) << "the placement controller has no audio source";
    ASSERT_NE(sound->clip, nullptr);
    Handle("isActiveControl", {{"timeCd", 30}, {"item1", 0}, {"item2", 3}, {"item3", 7}});
    EXPECT_FALSE(sound->isPlaying());
    Tap("ItemSlot0");
    ASSERT_TRUE(ItemBuild::Instance->isBuild());
    Frames(120);
    EXPECT_TRUE(sound->isPlaying()) << "silent while the piece is in hand";
    Tap("BtnCancel");
    EXPECT_FALSE(sound->isPlaying());
    Tap("ItemSlot1");
    EXPECT_TRUE(sound->isPlaying());
    ItemBuild::Instance->MoveToNewPosition(Vector3(0.0f, 0.0f, 0.1f));
    Frames(30);
    Tap("BtnApply");
    EXPECT_FALSE(ItemBuild::Instance->isBuild());
    EXPECT_FALSE(sound->isPlaying());
}

// On either player's screen: "You" over the player's car, "Other" over the other, each on a
// world-space canvas (the interface draws canvases only) turned the way the camera looks.
class CarLabelTest : public OnlineSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(CarLabelTest, BothCarsCarryTheirNameOnACanvasFacingTheCamera) {
    const int player = GetParam();
    OpenRoom(player);
    // The build view settles on the grid first; the labels turn after it.
    Frames(120);
    for (int index = 0; index < 2; ++index) {
        CarAI* car = StartPoint::Instance->GetPlayers(index);
        ASSERT_NE(car, nullptr);
        GameObject* label = car->canvasUI.Get();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->activeInHierarchy());
        auto* canvas = label->GetComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr) << "the label has no canvas to be drawn on";
        EXPECT_TRUE(canvas->worldSpace);
        EXPECT_TRUE(canvas->isActiveAndEnabled());
        auto* text = label->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, index == player ? "You" : "Other");
        const Vector3 look = engine::Camera::main()->transform().forward();
        EXPECT_GT(Vector3::Dot(label->transform().forward(), look), 0.999f);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, CarLabelTest, ::testing::Values(0, 1));

// SAVE keeps the room's track with the track saves, a new one each time; SAVE RECORD on the
// results keeps the race. Each player's screen has both.
class RoomSavesTest : public OnlineSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoomSavesTest, BothPlayersSaveTheRoomsTrackAndTheRecordOfItsRace) {
    OpenRoom(GetParam());
    LayTrack();
    ASSERT_TRUE(Shown("BtnSave"));
    for (int save = 1; save <= 2; ++save) {
        Tap("BtnSave");
        // The screenshot takes a few frames.
        for (int frame = 0; frame < 120 && StoredSaves().size() < static_cast<std::size_t>(save); ++frame) Frames();
        ASSERT_EQ(StoredSaves().size(), static_cast<std::size_t>(save));
        // The player is told, and closes the message.
        ASSERT_TRUE(Shown("MessagePanel"));
        Tap("BtnClose");
    }
    const ordered_json saves = StoredSaves();
    for (auto it = saves.begin(); it != saves.end(); ++it) {
        SCOPED_TRACE(it.key());
        const ordered_json& document = it.value();
        EXPECT_EQ(document["data"]["removeLength"], 10);
        EXPECT_EQ(document["data"]["sizexz"], 6);
        // The pieces and the two gates.
        EXPECT_EQ(document["track"].size(), pieces_ + 2);
    }

    ASSERT_TRUE(RaceToResults()) << "the player's car did not finish";
    EXPECT_GT(raceFrames_, 60) << "a race of " << pieces_ << " pieces over in " << raceFrames_ << " frames";
    Tap("BtnSaveRecord");
    EXPECT_TRUE(Shown("Saved"));
    const std::string id = AdapterObject::Instance->savedRecordId;
    ASSERT_FALSE(id.empty());
    const auto index = SaveSystem::LoadRecords();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->saverecordid, std::vector<std::string>{id});
    const auto info = SaveSystem::LoadInfoRecord(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->playerid, GetParam());
    const auto objects = SaveSystem::LoadDataRecord(id);
    ASSERT_TRUE(objects);
    EXPECT_GE(objects->size(), pieces_ + 2);
}

INSTANTIATE_TEST_SUITE_P(Players, RoomSavesTest, ::testing::Values(0, 1));

}  // namespace
