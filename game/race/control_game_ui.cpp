#include "game/race/control_game_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/settings_store.h"
#include "game/build/set_line_track.h"
#include "engine/audio/audio_source.h"
#include "game/race/car_ai.h"
#include "game/race/player_car_status.h"
#include "game/race/start_point.h"
#include "game/build/placement_undo.h"

namespace {

constexpr int kBuildControls = 0;
constexpr int kRaceDisplay = 1;
constexpr int kResultsPanel = 2;
constexpr int kPauseMenu = 3;

}  // namespace

void ControlGameUI::Awake() { Instance = this; }

void ControlGameUI::Start() {
    isPause = false;
    engine::Time::SetTimeScale(1.0f);
    if (!engine::SettingsStore::Default().HasKey("hadTut") && panelTutorial) {
        engine::Instantiate(*panelTutorial, &transform());
    }
}

engine::GameObject* ControlGameUI::Panel(int index) const {
    engine::Transform* child = index < 0 ? nullptr : transform().GetChild(static_cast<std::size_t>(index));
    return child ? &child->gameObject() : nullptr;
}

void ControlGameUI::ShowPanel(int index, bool shown) const {
    if (engine::GameObject* panel = Panel(index)) panel->SetActive(shown);
}

void ControlGameUI::ButtonStartRace() {
    isStart = true;
    if (PlacementUndo* undo = PlacementUndo::Instance.Get()) undo->Forget();
    if (collectPlacedObjects) collectPlacedObjects();
    SetLineTrack* path = SetLineTrack::Instance.Get();
    if (path) path->ApplyAllTrackObjects();
    if (auto* status = GetComponent<PlayerCarStatus>()) status->isCountTime = true;
    if (path) path->SetLine();
    StartPoint* start = StartPoint::Instance.Get();
    if (start) start->StartRace();
    ShowPanel(kBuildControls, false);
    ShowPanel(kRaceDisplay, true);
    if (followCar) followCar(start ? start->GetPlayer() : nullptr);
}

void ControlGameUI::StartRace() {
    isStart = true;
    if (auto* status = GetComponent<PlayerCarStatus>()) status->isCountTime = true;
    if (StartPoint* start = StartPoint::Instance.Get()) start->StartRace();
    ShowPanel(kBuildControls, false);
    ShowPanel(kRaceDisplay, true);
}

void ControlGameUI::OpenCompletePanel() {
    if (auto* status = GetComponent<PlayerCarStatus>()) status->CompletePanel();
    ShowPanel(kBuildControls, false);
    ShowPanel(kRaceDisplay, false);
    ShowPanel(kResultsPanel, true);
}

void ControlGameUI::SetEngineSounds(bool playing) const {
    const StartPoint* start = StartPoint::Instance.Get();
    if (!start) return;
    for (int i = 0; i < 2; ++i) {
        CarAI* car = start->GetPlayers(i);
        engine::AudioSource* sound = car ? car->EngineSound() : nullptr;
        if (!sound) continue;
        if (playing) {
            sound->Play();
        } else {
            sound->Stop();
        }
    }
}

void ControlGameUI::OnClickPauseMenu() {
    isPause = !isPause;
    const StartPoint* start = StartPoint::Instance.Get();
    const CarAI* mine = start ? start->GetPlayer() : nullptr;
    // Before the race and after the finish the player's car stands still with no sound.
    const bool playerStopped = !mine || mine->IsStop();

    if (isPause) {
        ShowPanel(kPauseMenu, true);
        ShowPanel(kRaceDisplay, false);
        ShowPanel(kBuildControls, false);
        engine::Time::SetTimeScale(0.0f);
        if (!playerStopped) SetEngineSounds(false);
        return;
    }
    ShowPanel(kPauseMenu, false);
    ShowPanel(kBuildControls, !isStart);
    ShowPanel(kRaceDisplay, isStart);
    engine::Time::SetTimeScale(1.0f);
    if (playerStopped) {
        ShowPanel(kRaceDisplay, false);
    } else {
        SetEngineSounds(true);
    }
}

void ControlGameUI::OnApplicationPause(bool) {
    // Going away and coming back both leave the game paused.
    if (!isPause) OnClickPauseMenu();
}
