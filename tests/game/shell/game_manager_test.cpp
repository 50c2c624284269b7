#include "game/shell/game_manager.h"

#include <chrono>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "game/shell/load_other_scene.h"
#include "tests/game/shell/shell_fixture.h"

using namespace engine;

namespace {

GameManager& NewAppState() {
    GameManager& manager = GameObject::Create("GameManager").AddComponent<GameManager>();
    return manager;
}

using GameManagerTest = ShellTest;

TEST_F(GameManagerTest, FirstStartOnNewDevice) {
    GameManager& manager = NewAppState();
    engine().Step(0.02f);
    manager.LoadCurrentValueSize();
    EXPECT_EQ(manager.CurrentXZ(), 4);
    EXPECT_EQ(manager.CurrentY(), 1);
    EXPECT_EQ(manager.MaxSizeXZ(), 20);
    EXPECT_EQ(manager.MaxSizeY(), 3);
    EXPECT_EQ(manager.CurrentColor(), Color(1, 0, 0, 1));
    EXPECT_TRUE(manager.saveDict.is_null());
    EXPECT_FALSE(manager.currentRecordId.has_value());
}

TEST_F(GameManagerTest, PartialStoredColourCountsAsAbsent) {
    SettingsStore::Default().SetFloat("color_r", 0.2f);
    SettingsStore::Default().SetFloat("color_g", 0.3f);
    GameManager& manager = NewAppState();
    engine().Step(0.02f);
    EXPECT_EQ(manager.CurrentColor(), Color(1, 0, 0, 1));
}

TEST_F(GameManagerTest, ColourSurvivesRestartWithAlphaOne) {
    NewAppState().SetCurrentColor(Color(0.25f, 0.5f, 0.75f, 0.5f));
    RestartSettings();
    GameManager& restarted = NewAppState();
    engine().Step(0.02f);
    EXPECT_EQ(restarted.CurrentColor(), Color(0.25f, 0.5f, 0.75f, 1.0f));
}

TEST_F(GameManagerTest, StoredSizeIsTakenOverOnlyWhereItExists) {
    SettingsStore::Default().SetInt("current_y", 3);
    GameManager& manager = NewAppState();
    manager.SetCurrentXZ(12);
    manager.LoadCurrentValueSize();
    EXPECT_EQ(manager.CurrentXZ(), 12);
    EXPECT_EQ(manager.CurrentY(), 3);
}

TEST_F(GameManagerTest, StoredSizeOutsideTheMenusRangeIsBroughtIntoIt) {
    struct Case {
        int storedWidth, storedLevels;
        int width, levels;
    };
    for (const Case c : {Case{100000, 9, 20, 3}, Case{7, 0, 6, 1}, Case{-3, -100, 4, 1}, Case{21, 4, 20, 3},
                         Case{12, 2, 12, 2}}) {
        SettingsStore::Default().SetInt("current_xz", c.storedWidth);
        SettingsStore::Default().SetInt("current_y", c.storedLevels);
        engine::LogCapture log;
        GameManager& manager = NewAppState();
        manager.LoadCurrentValueSize();
        EXPECT_EQ(manager.CurrentXZ(), c.width) << c.storedWidth;
        EXPECT_EQ(manager.CurrentY(), c.levels) << c.storedLevels;
        EXPECT_EQ(log.Contains("\"current_xz\" is " + std::to_string(c.storedWidth) + ", outside"), c.width != c.storedWidth);
    }
}

TEST_F(GameManagerTest, ClearUserThenNewAppStateGivesDefaults) {
    SettingsStore::Default().SetInt("current_xz", 10);
    SettingsStore::Default().SetInt("current_y", 2);
    SettingsStore::Default().SetInt("hadTut", 1);
    GameManager& manager = NewAppState();
    manager.SetCurrentColor(Color(0, 1, 0, 1));
    manager.LoadCurrentValueSize();
    manager.ClearUser();
    EXPECT_EQ(manager.CurrentXZ(), 10);  // fields keep their values
    for (const char* key : {"color_r", "color_g", "color_b", "current_xz", "current_y"}) EXPECT_FALSE(SettingsStore::Default().HasKey(key)) << key;
    EXPECT_TRUE(SettingsStore::Default().HasKey("hadTut"));

    GameManager& fresh = NewAppState();
    engine().Step(0.02f);
    fresh.LoadCurrentValueSize();
    EXPECT_EQ(fresh.CurrentXZ(), 4);
    EXPECT_EQ(fresh.CurrentY(), 1);
    EXPECT_EQ(fresh.CurrentColor(), Color(1, 0, 0, 1));
}

TEST_F(GameManagerTest, NewestAppStateWinsAndSurvivesSceneLoads) {
    SceneManager::Register(1, {"Menu", nullptr, [](Scene&) { NewAppState(); }});
    SceneManager::Register(2, {"Game", nullptr, [](Scene&) {}});

    SceneManager::LoadScene(1);
    engine().Step(0.02f);
    GameManager* first = GameManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    first->saveDict = nlohmann::ordered_json{{"id", "x"}};

    SceneManager::LoadScene(2);
    engine().Step(0.02f);
    EXPECT_EQ(GameManager::Instance.Get(), first);  // carried into the game scene
    EXPECT_EQ(first->saveDict["id"], "x");

    Ref<GameManager> older(first);
    SceneManager::LoadScene(1);
    engine().Step(0.02f);
    GameManager* second = GameManager::Instance.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(older);  // the carried one was replaced
    EXPECT_TRUE(second->saveDict.is_null());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
}

TEST_F(GameManagerTest, RemoveRecordForgetsNameAndDeletesFiles) {
    GameManager& manager = NewAppState();
    manager.SetSaveRecordID({"a", "b", "c"});
    std::string deleted;
    GameManager::deleteRecordFiles = [&](const std::string& name) { deleted = name; };
    manager.RemoveRecord("b");
    GameManager::deleteRecordFiles = nullptr;
    EXPECT_EQ(manager.SaveRecordID(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(deleted, "b");
}

TEST_F(GameManagerTest, LoadGameSceneGoesThroughTheLoader) {
    SceneManager::Register(2, {"Game", nullptr, [](Scene&) { GameObject::Create("GameRoot"); }});
    GameManager& manager = NewAppState();
    GameObject& panel = GameObject::Create("PanelLoad");
    panel.SetActive(false);
    GameObject& barObject = GameObject::Create("Bar");
    auto& bar = barObject.AddComponent<ui::Image>();
    bar.fillAmount = 0.0f;
    auto& loader = GameObject::Create("Loader").AddComponent<LoadOtherScene>();
    loader.sceneIndex = 2;
    loader.panelLoad = &panel;
    loader.loadAsyncImg = &bar;
    manager.loadGameScene = &loader;
    engine().Step(0.02f);

    manager.LoadGameScene();
    EXPECT_TRUE(panel.activeSelf());
    // The loader thread prepares in the background; give it real time between frames.
    for (int frame = 0; frame < 2000 && SceneManager::GetActiveScene().buildIndex() != 2; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine().Step(0.02f);
    }
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
}

TEST(LoadOtherSceneFill, ProgressMapsToFullBarAtPointNine) {
    EXPECT_FLOAT_EQ(LoadOtherScene::FillForProgress(0.45f), 0.5f);
    EXPECT_FLOAT_EQ(LoadOtherScene::FillForProgress(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(LoadOtherScene::FillForProgress(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(LoadOtherScene::FillForProgress(0.0f), 0.0f);
}

}  // namespace
