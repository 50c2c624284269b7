#include "game/saves/retry_track.h"

#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "game/saves/save_race_track.h"
#include "game/shell/game_manager.h"
#include "game/shell/load_other_scene.h"

void RetryTrack::Awake() { Instance = this; }

void RetryTrack::TakeTrack() {
    if (SaveRaceTrack* saves = SaveRaceTrack::instance.Get()) document = saves->BuildDocument();
}

void RetryTrack::OnButtonRetry() {
    GameManager* app = GameManager::Instance.Get();
    if (!app || document.is_null()) {
        engine::Log::Info("Retry has no track to open");
        return;
    }
    app->saveDict = document;
    if (auto* loader = GetComponent<LoadOtherScene>()) {
        loader->OnRestartScene();
    } else {
        engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex());
    }
}
