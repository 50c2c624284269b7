#include "game/shell/game_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/shell/grid_size.h"
#include "game/shell/load_other_scene.h"

using namespace engine;

void GameManager::Awake() {
    // The newest app state always wins: a menu scene loaded again brings a fresh one.
    if (GameManager* older = Instance.Get(); older && older != this) Destroy(&older->gameObject());
    Instance = this;
    DontDestroyOnLoad(gameObject());
    // The colour is read on creation, before any part of the menu starts and shows it; the
    // app state moves out of the scene here, so its own start comes after theirs.
    LoadCurrentColor();
    // A game left through its pause menu stopped time; the menu always runs with the clock on.
    Time::SetTimeScale(1.0f);
}

void GameManager::LoadCurrentColor() {
    SettingsStore& settings = SettingsStore::Default();
    if (settings.HasKey("color_r") && settings.HasKey("color_g") && settings.HasKey("color_b")) {
        currentColor = Color(settings.GetFloat("color_r"), settings.GetFloat("color_g"), settings.GetFloat("color_b"), 1.0f);
    } else {
        currentColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
}

void GameManager::SetCurrentColor(const Color& color) {
    currentColor = color;
    SettingsStore& settings = SettingsStore::Default();
    settings.SetFloat("color_r", color.r);
    settings.SetFloat("color_g", color.g);
    settings.SetFloat("color_b", color.b);
}

void GameManager::LoadCurrentValueSize() {
    SettingsStore& settings = SettingsStore::Default();
    // A stored size goes through the editors' rule again: the file may have been changed by
    // hand, and a width of 100000 would build a grid of that size.
    const auto take = [&settings](const char* key, int& field, int ruled(int, int), int largest) {
        if (!settings.HasKey(key)) return;
        const int stored = settings.GetInt(key, field);
        field = ruled(stored, largest);
        if (field != stored) Log::Line("Stored setting \"", key, "\" is ", stored, ", outside the start menu's range; ", field, " is used");
    };
    take("current_xz", currentXZ, grid_size::Width, maxSizeXZ);
    take("current_y", currentY, grid_size::Levels, maxSizeY);
}

void GameManager::RemoveRecord(const std::string& name) {
    auto it = std::find(saverecordID.begin(), saverecordID.end(), name);
    if (it != saverecordID.end()) saverecordID.erase(it);
    if (deleteRecordFiles) deleteRecordFiles(name);
}

void GameManager::ClearUser() {
    SettingsStore& settings = SettingsStore::Default();
    for (const char* key : {"color_r", "color_g", "color_b", "current_xz", "current_y"}) settings.DeleteKey(key);
}

void GameManager::LoadGameScene() {
    if (LoadOtherScene* loader = loadGameScene.Get()) {
        loader->OnLoadOtherScene();
    } else {
        Log::Info("GameManager has no scene loader for the game scene");
    }
}
