#pragma once

namespace engine {
class GameObject;
class Scene;
}
class ControlGameUI;

// Scene 2, the offline game: the build grid with its gates and stacks, the placement
// controller, the supply, the remove tool and the build screen's controls, all wired.
// Later parts of the game (race, cameras, saves) extend this builder.
namespace game_scene {

// Builds the scene's objects into the active scene.
void Build(engine::Scene& scene);

// What the online game scene adds its room controls to.
struct Screen {
    engine::GameObject* canvas = nullptr;
    // The build controls panel: hidden with everything on it when the race starts.
    engine::GameObject* buildControls = nullptr;
    // The placement controller's object.
    engine::GameObject* controller = nullptr;
    ControlGameUI* race = nullptr;
};
// The world and the build screen. Online, the room provides what the offline game makes for
// itself: no tutorial, race start button, pause, remove tool or save button, and the grid,
// controller and supply in their online mode.
Screen BuildScreen(bool online);
// Registers the builder as scene 2.
void Register();

// Height of the bottom control strip in canvas units (1080 x 1920 layout); taps above it may
// remove pieces.
inline constexpr float kControlStripHeight = 400.0f;

}  // namespace game_scene
