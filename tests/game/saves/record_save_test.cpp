// Saving a record from the results panel of a real race, and replaying it without a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/build/set_line_track.h"
#include "game/headless/headless_game.h"
#include "game/headless/headless_replay.h"
#include "game/race/control_game_ui.h"
#include "game/race/player_car_status.h"
#include "game/race/start_point.h"
#include "game/saves/adapter_object.h"
#include "game/saves/record_command.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"
#include "tests/support/temp_data_folder.h"

namespace {

bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }

TEST(RecordSave, TheResultsPanelSavesTheRaceAsARecordThroughItsSavePanel) {
    TempDataFolder folder("record-save");
    headless_game::Options options;
    options.width = 6;
    options.height = 2;
    options.seed = 3;
    std::vector<std::string> ids;
    codec::nrbf::GamePlayData expected;
    std::size_t objects = 0;
    options.afterRace = [&](engine::Engine&) {
        AdapterObject* adapter = AdapterObject::Instance.Get();
        ASSERT_NE(adapter, nullptr);
        ASSERT_TRUE(Shown("ResultsPanel"));
        ASSERT_TRUE(Shown("BtnResultsMenu"));
        ASSERT_TRUE(Shown("BtnSaveRecord"));
        EXPECT_FALSE(Shown("PanelSaveRecord"));
        const StartPoint* start = StartPoint::Instance.Get();
        expected.playerid = start->playerId;
        expected.distance = ControlGameUI::Instance->GetComponent<PlayerCarStatus>()->distance;
        const std::vector<engine::Vector3> lane0 = SetLineTrack::Instance->GetLineChild0();
        for (const engine::Vector3& p : lane0) expected.v0z.push_back(p.z);
        objects = adapter->listObject.size();
        GameManager::Instance->SetSaveRecordID({"older"});

        engine::GameObject::Find("BtnSaveRecord")->GetComponent<engine::ui::Button>()->Press();
        // Written: the panel shows its second state, the button is gone, the clock stands.
        EXPECT_FALSE(Shown("BtnSaveRecord"));
        EXPECT_TRUE(Shown("PanelSaveRecord"));
        EXPECT_FALSE(Shown("Saving"));
        EXPECT_TRUE(Shown("Saved"));
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        ids.push_back(adapter->savedRecordId);
        engine::GameObject::Find("BtnCloseSaveRecord")->GetComponent<engine::ui::Button>()->Press();
        EXPECT_FALSE(Shown("PanelSaveRecord"));
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // A second record of the same race within the same minute gets a name of its own.
        adapter->OnSaveRecord();
        ids.push_back(adapter->savedRecordId);
    };
    const headless_game::Result race = headless_game::Play(options);
    ASSERT_TRUE(race.bothFinished()) << race.error;
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(std::regex_match(ids[0], std::regex("record[0-9]{12}"))) << ids[0];
    EXPECT_EQ(ids[1], ids[0] + "-2");

    const auto index = SaveSystem::LoadRecords();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->saverecordid, (std::vector<std::string>{"older", ids[0], ids[1]}));
    const auto info = SaveSystem::LoadInfoRecord(ids[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sizexz, 6);
    EXPECT_EQ(info->sizey, 2);
    EXPECT_EQ(info->playerid, expected.playerid);
    EXPECT_EQ(info->distance, expected.distance);
    EXPECT_GT(expected.v0z.size(), 2u);
    EXPECT_EQ(info->v0z, expected.v0z);
    EXPECT_EQ(info->v0x.size(), info->v0z.size());
    EXPECT_FALSE(info->v1x.empty());
    EXPECT_TRUE(std::regex_match(info->daytime, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}"))) << info->daytime;
    const auto placed = SaveSystem::LoadDataRecord(ids[0]);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->size(), objects);
    int gates = 0;
    for (const GameObjectData& object : *placed) gates += object.id == 11 || object.id == 12;
    EXPECT_EQ(gates, 2);
}

TEST(RecordSave, ARecordedRaceReplaysToTheSamePlaceWithoutAWindow) {
    TempDataFolder folder("record-replay");
    headless_game::Options options;
    options.seed = 5;
    std::optional<std::string> id;
    options.afterRace = [&id](engine::Engine&) { id = record_command::RecordFinishedRace(); };
    const headless_game::Result race = headless_game::Play(options);
    ASSERT_TRUE(id) << race.error;
    EXPECT_EQ(record_command::ReportLine(id), "recorded " + *id);
    ASSERT_FALSE(race.results.empty());

    const headless_replay::Result replay = headless_replay::Play(*id);
    ASSERT_TRUE(replay.played) << replay.error;
    ASSERT_GE(replay.results.size(), 2u);
    EXPECT_EQ(replay.results[0], "Results");
    // The place the race ended with: "1st" or "2nd", as on the game's own results panel.
    EXPECT_EQ(replay.results[1], race.results[0]);

    const std::vector<std::string> lines = record_command::ListLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(*id + "\t[0-9/]{10} [0-9:]{5}\t[0-9]+m\t8x1"))) << lines[0];
}

TEST(RecordSave, ARecordThatCannotBeWrittenIsNotReportedAsSaved) {
    TempDataFolder folder("record-unwritable");
    // A file where the records folder belongs: nothing can be written under it.
    { std::ofstream(folder.path() / "Records") << "in the way"; }
    headless_game::Options options;
    options.seed = 3;
    bool checked = false;
    options.afterRace = [&](engine::Engine&) {
        AdapterObject* adapter = AdapterObject::Instance.Get();
        ASSERT_NE(adapter, nullptr);
        GameManager::Instance->SetSaveRecordID({"older"});
        engine::GameObject::Find("BtnSaveRecord")->GetComponent<engine::ui::Button>()->Press();
        EXPECT_TRUE(Shown("Saved"));
        EXPECT_EQ(adapter->textSaveResult->text, "The record could not be saved.");
        EXPECT_TRUE(adapter->savedRecordId.empty());
        // The app state names no record that is not there.
        EXPECT_EQ(GameManager::Instance->SaveRecordID(), std::vector<std::string>{"older"});
        checked = true;
    };
    headless_game::Play(options);
    EXPECT_TRUE(checked);
}

TEST(RecordSave, AMissingRecordDoesNotPlay) {
    TempDataFolder folder("record-missing");
    const headless_replay::Result replay = headless_replay::Play("record000001012026");
    EXPECT_FALSE(replay.played);
    EXPECT_EQ(replay.error, "This record cannot be played: its files are missing.");
}

}  // namespace
