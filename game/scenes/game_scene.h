#pragma once

namespace engine {
class Scene;
}

// Scene 2, the offline game: the build grid with its gates and stacks, the placement
// controller, the supply, the remove tool and the build screen's controls, all wired.
// Later parts of the game (race, cameras, saves) extend this builder.
namespace game_scene {

// Builds the scene's objects into the active scene.
void Build(engine::Scene& scene);
// Registers the builder as scene 2.
void Register();

// Height of the bottom control strip in canvas units (1080 x 1920 layout); taps above it may
// remove pieces.
inline constexpr float kControlStripHeight = 400.0f;

}  // namespace game_scene
