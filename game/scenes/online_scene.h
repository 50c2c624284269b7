#pragma once

#include "engine/core/scene.h"

// Scene 4, the online game: the 3D stage both players build on, the room panel, the ready
// area, the turn countdown, the supply slots, the chat and the way back to the menu. The room
// client, the room controls and the chat are wired to these objects later; only the way back
// to the menu acts now.
namespace online_scene {

// Builds the scene's objects into the active scene.
void Build(engine::Scene& scene);

}  // namespace online_scene
