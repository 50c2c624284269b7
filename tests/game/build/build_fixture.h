#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/services/settings_store.h"
#include "game/build/grid_build.h"
#include "game/scenes/game_scene.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/support/temp_data_folder.h"

// A fresh engine with its own user data folder; GameScene() opens scene 2 as the menu would.
class BuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("build");
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    // The menu's app state with the chosen size, then the game scene, started.
    GridBuild& GameScene(int width, int levels, std::uint32_t seed) {
        GameManager& app = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        app.SetCurrentXZ(width);
        app.SetCurrentY(levels);
        Frame();
        game_scene::Register();
        engine::Random::InitState(seed);
        engine::SceneManager::LoadScene(GameUtils::GameIndex);
        Frame();
        Frame();
        return *GridBuild::Instance.Get();
    }

    void Frame(int count = 1) { engine_->StepFrames(count, 1.0f / 60.0f); }

    engine::Engine& engine() { return *engine_; }
    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
};
