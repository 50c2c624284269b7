#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The replay's controls: play and pause, the replay speed, a restart from the start, and the
// results card once both cars are in. Sits on the replay controls bar.
class ReplayControl : public engine::Component {
public:
    static inline engine::Ref<ReplayControl> Instance;

    // The speeds offered, as time scales.
    static constexpr std::array<float, 4> kSpeeds{0.5f, 1.0f, 2.0f, 4.0f};

    // The play / pause button's caption.
    engine::Ref<engine::ui::Text> textPlayPause;
    // The speed buttons' faces, one per speed, for marking the chosen one.
    std::vector<engine::Ref<engine::ui::Image>> speedFaces;
    // The results card, shown once both cars are in.
    engine::Ref<engine::GameObject> resultsCard;
    // Index of the chosen speed in kSpeeds.
    int speedIndex = 1;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Pauses a running replay, or runs a paused one at the chosen speed; once the race is
    // over, restarts it.
    void OnPlayPause();
    // Chooses speed kSpeeds[index]; a running replay takes it at once.
    void OnSpeed(int index);
    // Loads the replay again and plays it from the start at the chosen speed.
    void OnRestart();

    // The replay is running (not paused, not over).
    bool IsPlaying() const;
    // Both cars have arrived, or the player's car has and the other has stopped for good.
    static bool RaceOver();

private:
    void ShowState();

    // This scene is being replaced by the restart it asked for.
    bool restarting_ = false;
};
