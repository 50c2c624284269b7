#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/services/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/core/time.h"
#include "game/saves/replay_control.h"
#include "game/saves/save_system.h"
#include "engine/services/log.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/game/scenes/app_scenes_fixture.h"
#include "tests/support/recorded_race.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The replay and online game scenes.
class ReplayOnlineSceneTest : public AppScenesTest {
protected:
    ReplayOnlineSceneTest() : AppScenesTest("scenes34") {}
    static void SetUpTestSuite() { RecordedRace::Id(); }

    // The element's rectangle on screen, in pixels.
    static engine::Rect ScreenRect(const std::string& name) { return Part<engine::ui::RectTransform>(name).rect(); }

    // Every named element lies wholly on the screen and no two of them overlap.
    void ExpectLaidOutApart(const std::vector<std::string>& names) {
        const float width = 1080.0f, height = 1920.0f;
        for (size_t i = 0; i < names.size(); ++i) {
            const engine::Rect a = ScreenRect(names[i]);
            EXPECT_GE(a.xMin(), 0.0f) << names[i];
            EXPECT_GE(a.yMin(), 0.0f) << names[i];
            EXPECT_LE(a.xMax(), width) << names[i];
            EXPECT_LE(a.yMax(), height) << names[i];
            for (size_t j = i + 1; j < names.size(); ++j) {
                const engine::Rect b = ScreenRect(names[j]);
                const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
                EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
            }
        }
    }

    // The record the replay scene opens, chosen through the menu's app state.
    static void ChooseRecord(const std::string& id) {
        GameManager* app = GameManager::Instance.Get();
        if (!app) app = &GameObject::Create("GameManager").AddComponent<GameManager>();
        app->currentRecordId = id;
    }

    static void ExpectStage() {
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
        ASSERT_NE(GameObject::Find("Directional Light"), nullptr);
        ASSERT_NE(GameObject::Find("Ground"), nullptr);
        // The grid's holder keeps its containers in the order the grid code reads them.
        GameObject& grid = Named("Grid");
        ASSERT_EQ(grid.transform().childCount(), 3u);
        EXPECT_EQ(grid.transform().GetChild(1)->gameObject().name(), "Objects");
        EXPECT_EQ(grid.transform().GetChild(2)->gameObject().name(), "Stacks");
        EXPECT_EQ(Named("Objects").transform().childCount(), 0u);
    }
};

TEST_F(ReplayOnlineSceneTest, TheReplaySceneHasItsStageControlsClockAndClosedResults) {
    RecordedRace::CopyInto(folder_->path());
    ChooseRecord(RecordedRace::Id());
    Open(GameUtils::GameRecordIndex);
    ExpectStage();
    ExpectLaidOutApart({"RaceDisplay", "ReplayControls", "StackIndicator"});
    ExpectLaidOutApart({"BtnPlayPause", "BtnRestart", "BtnBackToMenu", "BtnSpeed0.5x", "BtnSpeed1x", "BtnSpeed2x", "BtnSpeed4x"});
    for (const char* button : {"BtnPlayPause", "BtnRestart", "BtnBackToMenu", "BtnSpeed0.5x", "BtnSpeed4x"})
        EXPECT_TRUE(Part<engine::ui::Button>(button).IsInteractable()) << button;
    EXPECT_EQ(Part<engine::ui::Text>("TimeText").text, "0.0s");
    // The results panel stays closed until a replayed race ends; its rows are there for it.
    EXPECT_EQ(GameObject::Find("ResultsPanel"), nullptr);
    engine::Transform* results = Named("GameUI").transform().Find("ResultsPanel");
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->gameObject().activeSelf());
    results->gameObject().SetActive(true);
    results->GetChild(0)->gameObject().SetActive(true);
    for (const char* row : {"Text1st", "TextTotalTime", "TextMaxSpeed", "TextAverageSpeed", "TextDistance", "TextStackGet",
                            "TextDistanceTwoPlayer"})
        EXPECT_NE(GameObject::Find(row), nullptr) << row;
}

TEST_F(ReplayOnlineSceneTest, TheReplayStartsPausedAndPlaysPausesChangesSpeedAndRestarts) {
    RecordedRace::CopyInto(folder_->path());
    ChooseRecord(RecordedRace::Id());
    Open(GameUtils::GameRecordIndex);
    // Paused at the start, the recorded track and both cars in place.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_NE(GameObject::Find("PauseMenu"), nullptr);
    EXPECT_EQ(Named("BtnPlayPause").GetComponentInChildren<engine::ui::Text>()->text, "Play");
    EXPECT_GT(Named("ReplayObjects").transform().childCount(), 2u);
    Tap("BtnPlayPause");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(GameObject::Find("PauseMenu"), nullptr);
    Tap("BtnSpeed4x");
    EXPECT_EQ(engine::Time::timeScale(), 4.0f);
    Tap("BtnPlayPause");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Tap("BtnSpeed0.5x");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Tap("BtnPlayPause");
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    Tap("BtnSpeed2x");
    // A restart loads the replay again and plays it at once at the chosen speed.
    Tap("BtnRestart");
    for (int i = 0; i < 10 && !(ReplayControl::Instance && ReplayControl::Instance->IsPlaying() &&
                                Part<engine::ui::Text>("TimeText").text == "0.0s" && engine::Time::timeScale() == 2.0f);
         ++i)
        Frames();
    ASSERT_NE(ReplayControl::Instance.Get(), nullptr);
    EXPECT_TRUE(ReplayControl::Instance->IsPlaying());
    EXPECT_EQ(ReplayControl::Instance->speedIndex, 2);
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    // The race runs to its results card.
    GameObject* card = ReplayControl::Instance->resultsCard.Get();
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 6000 && !card->activeInHierarchy(); ++i) Frames();
    ASSERT_TRUE(card->activeInHierarchy());
    EXPECT_TRUE(ReplayControl::RaceOver());
    EXPECT_EQ(Part<engine::ui::Text>("Text1st").text, RecordedRace::Race().results.at(0));
    // Play then watches it again from the start.
    EXPECT_EQ(Named("BtnPlayPause").GetComponentInChildren<engine::ui::Text>()->text, "Play");
    Tap("BtnPlayPause");
    for (int i = 0; i < 10 && !(ReplayControl::Instance && !ReplayControl::RaceOver() && ReplayControl::Instance->IsPlaying()); ++i) Frames();
    EXPECT_FALSE(ReplayControl::RaceOver());
    EXPECT_TRUE(ReplayControl::Instance->IsPlaying());
}

TEST_F(ReplayOnlineSceneTest, AnObjectWithoutATemplateIsLeftOutAndTheRestReplays) {
    RecordedRace::CopyInto(folder_->path());
    auto objects = SaveSystem::LoadDataRecord(RecordedRace::Id());
    auto info = SaveSystem::LoadInfoRecord(RecordedRace::Id());
    ASSERT_TRUE(objects && info);
    const std::size_t known = objects->size();
    objects->push_back({99, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(SaveSystem::WriteRecord("odd", *info, *objects, {"odd"}));
    ChooseRecord("odd");
    engine::LogCapture log;
    Open(GameUtils::GameRecordIndex);
    EXPECT_TRUE(log.Contains("no template for object id 99"));
    // Every recorded object that has a template is back.
    EXPECT_EQ(Named("ReplayObjects").transform().childCount(), known);
    ASSERT_NE(ReplayControl::Instance.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("UnplayablePanel"), nullptr);
    Tap("BtnPlayPause");
    EXPECT_TRUE(ReplayControl::Instance->IsPlaying());
}

TEST_F(ReplayOnlineSceneTest, AReplayWithoutItsFilesSaysSoAndOffersOnlyTheWayBack) {
    ChooseRecord("record000001012026");
    Open(GameUtils::GameRecordIndex);
    EXPECT_EQ(Part<engine::ui::Text>("UnplayableText").text, "This record cannot be played: its files are missing.");
    for (const char* hidden : {"ReplayControls", "RaceDisplay", "BtnPlayPause"}) EXPECT_EQ(GameObject::Find(hidden), nullptr) << hidden;
    EXPECT_EQ(Named("ReplayObjects").transform().childCount(), 0u);
    Tap("BtnBackToMenu");
}

TEST_F(ReplayOnlineSceneTest, TheOnlineSceneIsTheBuildScreenWithTheRoomsReadyTurnChatAndLeaveAreas) {
    Open(GameUtils::GameOnlineIndex);
    ExpectStage();
    // Before a turn gives a piece to place, the build screen shows its supply row; the
    // direction pad and the stick take its place while a piece is in hand.
    ExpectLaidOutApart({"ReadyArea", "TurnCountdown", "WaitingLine", "ChatArea", "BtnBackToMenu", "Inventory", "BtnRandom", "SliderZoom"});
    ExpectLaidOutApart({"ChatScroll", "ChatField", "BtnSend"});

    for (const char* button : {"BtnSend", "BtnBackToMenu"}) EXPECT_TRUE(Part<engine::ui::Button>(button).IsInteractable()) << button;
    EXPECT_FALSE(Part<engine::ui::Toggle>("ToggleReady").isOn());
    // Nobody may take a piece before the room gives a turn.
    for (const char* slot : {"ItemSlot0", "ItemSlot1", "ItemSlot2", "BtnRandom"})
        EXPECT_FALSE(Part<engine::ui::Button>(slot).IsInteractable()) << slot;
    // The room starts the race and places every piece: no start, pause or remove control.
    for (const char* offline : {"BtnStartRace", "BtnPauseBuild", "ToggleRemove"}) EXPECT_EQ(GameObject::Find(offline), nullptr) << offline;
    // No player is ready yet: both markers are there, hidden.
    GameObject& markers = Named("StackReady");
    ASSERT_EQ(markers.transform().childCount(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(markers.transform().GetChild(i)->gameObject().activeSelf());
    // The countdown ring is a filled image, empty while the turn is the other player's; its
    // seconds show only during the player's own turn.
    auto& ring = Part<engine::ui::Image>("CountdownRing");
    EXPECT_EQ(ring.fillMethod, engine::ui::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(ring.fillAmount, 0.0f);
    EXPECT_EQ(GameObject::Find("TimeText"), nullptr);
    EXPECT_EQ(Part<engine::ui::Text>("WaitingText").text, "The other player's turn");
    // The chat list starts empty.
    EXPECT_EQ(Named("ContentChat").transform().childCount(), 0u);
}

TEST_F(ReplayOnlineSceneTest, TheFieldsAndSwitchesTakeThePlayersInput) {
    Open(GameUtils::GameOnlineIndex);
    Tap("ToggleReady");
    EXPECT_TRUE(Part<engine::ui::Toggle>("ToggleReady").isOn());
    for (const char* name : {"ChatField"}) {
        Tap(name);
        auto& field = Part<engine::ui::InputField>(name);
        ASSERT_TRUE(field.isFocused()) << name;
        field.TypeText("ab12");
        EXPECT_EQ(field.text(), "ab12") << name;
        EXPECT_EQ(field.textComponent->text, "ab12") << name;
        field.DeactivateInputField();
    }
    RecordedRace::CopyInto(folder_->path());
    ChooseRecord(RecordedRace::Id());
    Open(GameUtils::GameRecordIndex);
    Tap("BtnSpeed2x");
    EXPECT_EQ(Part<ReplayControl>("ReplayControls").speedIndex, 2);
}

}  // namespace
