#pragma once

namespace engine {
class Scene;
}

// Scene 0, the app's first scene: a splash with the game's name and a progress bar that
// loads the menu at once.
namespace boot_scene {

// Builds the scene's objects into the active scene.
void Build(engine::Scene& scene);
// Registers the builder as scene 0.
void Register();

}  // namespace boot_scene
