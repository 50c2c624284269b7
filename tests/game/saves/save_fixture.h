#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/services/settings_store.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/remove_track.h"
#include "game/race/race_templates.h"
#include "game/race/start_point.h"
#include "game/saves/save_race_track.h"
#include "game/saves/save_time.h"
#include "game/scenes/game_scene.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/support/temp_data_folder.h"

// A fresh engine and user data folder per test, the race behaviour on the templates, and a
// save clock standing at 12/22/2026 20:10:05.
class SaveTest : public ::testing::Test {
protected:
    static constexpr save_time::DateTime kNow{2026, 12, 22, 20, 10, 5};

    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("saves");
        save_time::SetClockForTests([] { return kNow; });
        race::InstallTemplateHooks();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = headless_});
    }
    void TearDown() override {
        engine_.reset();
        save_time::SetClockForTests({});
        folder_.reset();
    }

    void Frame(int count = 1) { engine_->StepFrames(count, 1.0f / 60.0f); }

    // The app state (made once, it survives scene loads) with the chosen size.
    GameManager& App() {
        if (GameManager* app = GameManager::Instance.Get()) return *app;
        GameManager& app = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        Frame();
        return app;
    }

    // Opens scene 2 as the menu does: a new game, or the given save when it is an object.
    void OpenGame(int width, int levels, std::uint32_t seed, const nlohmann::ordered_json& save = nullptr) {
        GameManager& app = App();
        app.SetCurrentXZ(width);
        app.SetCurrentY(levels);
        app.saveDict = save;
        game_scene::Register();
        engine::Random::InitState(seed);
        engine::SceneManager::LoadScene(GameUtils::GameIndex);
        Frame(2);
    }

    static std::string Stored() { return engine::SettingsStore::Default().GetString(GameUtils::SaveTrack); }
    static void Store(const std::string& text) { engine::SettingsStore::Default().SetString(GameUtils::SaveTrack, text); }
    static nlohmann::ordered_json Collection() { return nlohmann::ordered_json::parse(Stored()); }

    GridBuild& grid() { return *GridBuild::Instance.Get(); }
    InventoryGame& supply() { return *InventoryGame::Instance.Get(); }
    RemoveTrack& remover() { return *supply().GetRemoveTrack(); }
    SaveRaceTrack& save() { return *SaveRaceTrack::instance.Get(); }

    bool headless_ = true;
    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
};
