#pragma once

#include "engine/core/scene.h"

// Scene 4, the online game: the offline game's world and build screen in their online mode,
// with the room controls over it: the ready switch and markers, the turn countdown, the
// waiting text, the chat and the way out of the room; the other player's view and the
// position sync of the placement controller.
namespace online_scene {

// Builds the scene's objects into the active scene.
void Build(engine::Scene& scene);

}  // namespace online_scene
