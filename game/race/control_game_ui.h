#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
class GameObject;
}
class CarAI;

// The race scene's interface: the start-race action, the pause menu and the system pause,
// the first-run tutorial, and which panel shows. Child panels in order: build controls, race
// display, results panel, pause menu. PlayerCarStatus sits on the same object.
class ControlGameUI : public engine::Component {
public:
    static inline engine::Ref<ControlGameUI> Instance;

    // The tutorial panel, created on the first game ("hadTut" not stored yet).
    const engine::Prefab* panelTutorial = nullptr;
    // The race has been started.
    bool isStart = false;
    // The pause menu is open.
    bool isPause = false;

    // Scene wiring for the parts the race start hands over to other subsystems:
    // the record collector gathering the placed objects for a later record,
    std::function<void()> collectPlacedObjects;
    // and the follow camera that carries the main camera (given the player's car).
    std::function<void(CarAI* car)> followCar;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // The start-race button (also the room event "startRace" online).
    void ButtonStartRace();
    // Starts a record replay: the lanes are already there.
    void StartRace();
    // The player's car has arrived: fill in the results and show them.
    void OpenCompletePanel();
    // Opens or closes the pause menu.
    void OnClickPauseMenu();

    // Panel index (0 build controls, 1 race display, 2 results, 3 pause menu), or null.
    engine::GameObject* Panel(int index) const;

private:
    void ShowPanel(int index, bool shown) const;
    void SetEngineSounds(bool playing) const;
};
