#pragma once

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

// The offline game's race start waits for a track that joins the start gate to the finish
// gate: while it does not, START is disabled with the hint "Join the start to the finish"
// above it, and a marker over the grid shows where the track breaks off (TrackJoin).
namespace start_join {

// The hint text, as the player reads it.
inline constexpr const char* kHint = "Join the start to the finish";

// Adds TrackJoin to the grid object, the hint to the start button and the break marker to
// the world; the marker shows only while buildControls does.
void Add(engine::GameObject& gridObject, engine::ui::Button& startButton, engine::GameObject& buildControls);

}  // namespace start_join
