#pragma once

#include "engine/core/scene.h"

// Scene 3, the race replay: the 3D stage where a recorded track and its race come back, the
// race display, the replay controls and the results panel. The record loader and the replay's
// control logic are wired to these objects later; only the way back to the menu acts now.
namespace replay_scene {

// Builds the scene's objects into the active scene.
void Build(engine::Scene& scene);

}  // namespace replay_scene
