#pragma once

#include "engine/math/vector2.h"

namespace engine {
class Scene;
}

// Scene 1, the menu: the app state, the start card (width and level editors with their
// ranges, the car colour button, Start), the car colour panel, the loading panel, and the
// areas later parts of the game fill (save list, records, online room button, sign-in), over
// a small decorative circuit that the player turns by dragging.
namespace menu_scene {

// The layout's reference size: never smaller than this in canvas units on any screen, so
// phone and desktop windows both hold the whole menu.
inline constexpr engine::Vector2 kReferenceResolution{1080.0f, 1080.0f};

// Builds the scene's objects into the active scene. Wider than high screens get the
// two-column arrangement, others the one-column phone arrangement.
void Build(engine::Scene& scene);
// Registers the builder as scene 1.
void Register();

}  // namespace menu_scene
