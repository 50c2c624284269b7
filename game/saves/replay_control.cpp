#include "game/saves/replay_control.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"
#include "game/race/end_point.h"
#include "game/race/start_point.h"
#include "game/saves/load_record.h"
#include "game/ui/scene_widgets.h"

namespace {

// A restart reloads the scene; the new scene plays at once, at the speed chosen before.
bool restartPlaying = false;
int restartSpeed = 1;

}  // namespace

void ReplayControl::Awake() { Instance = this; }

void ReplayControl::Start() {
    if (restartPlaying && !restarting_) speedIndex = restartSpeed;
    ShowState();
}

bool ReplayControl::IsPlaying() const {
    const ControlGameUI* ui = ControlGameUI::Instance.Get();
    return ui && ui->isStart && !ui->isPause;
}

bool ReplayControl::RaceOver() {
    const EndPoint* finish = EndPoint::Instance.Get();
    const StartPoint* start = StartPoint::Instance.Get();
    if (!finish || !start) return false;
    if (finish->playerComplete.size() >= 2) return true;
    const CarAI* mine = start->GetPlayer();
    if (!mine) return false;
    bool mineIn = false;
    for (const auto& car : finish->playerComplete) mineIn = mineIn || car.Get() == mine;
    const CarAI* other = start->GetPlayers(mine == start->GetPlayers(0) ? 1 : 0);
    return mineIn && other && other->IsStop();
}

void ReplayControl::Update() {
    // A restart plays at once; by the first frame the loader has started the race. The scene
    // that asked for it may still run a frame before it goes.
    if (restartPlaying && !restarting_) {
        restartPlaying = false;
        if (!IsPlaying()) OnPlayPause();
    }
    if (engine::GameObject* card = resultsCard.Get(); card && !card->activeSelf() && RaceOver()) {
        card->SetActive(true);
        ShowState();
    }
}

void ReplayControl::OnPlayPause() {
    ControlGameUI* ui = ControlGameUI::Instance.Get();
    const LoadRecord* loader = LoadRecord::Instance.Get();
    if (!ui || !loader || !loader->playable) return;
    // Once the race is over, Play watches it again from the start.
    if (RaceOver()) {
        OnRestart();
        return;
    }
    ui->OnClickPauseMenu();
    if (!ui->isPause) engine::Time::SetTimeScale(kSpeeds[static_cast<std::size_t>(speedIndex)]);
    ShowState();
}

void ReplayControl::OnSpeed(int index) {
    if (index < 0 || index >= static_cast<int>(kSpeeds.size())) return;
    speedIndex = index;
    if (IsPlaying()) engine::Time::SetTimeScale(kSpeeds[static_cast<std::size_t>(index)]);
    ShowState();
}

void ReplayControl::OnRestart() {
    restarting_ = true;
    restartPlaying = true;
    restartSpeed = speedIndex;
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
}

void ReplayControl::ShowState() {
    if (engine::ui::Text* text = textPlayPause.Get()) text->text = IsPlaying() && !RaceOver() ? "Pause" : "Play";
    for (std::size_t i = 0; i < speedFaces.size(); ++i) {
        engine::ui::Image* face = speedFaces[i].Get();
        if (!face) continue;
        const bool chosen = static_cast<int>(i) == speedIndex;
        face->color = chosen ? scene_widgets::palette::kAccent : scene_widgets::palette::kField;
        if (auto* label = face->gameObject().GetComponentInChildren<engine::ui::Text>()) {
            label->color = chosen ? engine::Color::white() : scene_widgets::palette::kInk;
        }
    }
}
