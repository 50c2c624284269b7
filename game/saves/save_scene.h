#pragma once

#include <vector>

#include "engine/core/prefab.h"
#include "game/saves/save_race_track.h"

namespace engine {
class GameObject;
}

// Scene data of the track saves: what the game scene needs to save and open tracks, and the
// card templates of the save lists.
namespace save_scene {

// Side of the capture camera's render target, in pixels.
inline constexpr int kCaptureSize = 512;

// The save catalogue: the eleven pieces under their catalogue index, the start and the
// finish gate. The stack pickup stays out: its copies come back from "stack".
std::vector<SaveTemplate> SaveCatalogue();

// Adds to a game scene being built: the save component with its picture reader and the
// placed-object collector, the capture camera as the main camera's first child, the loader
// and new-save hooks of the grid, and a save button as the canvas' last child.
void AddToGameScene(engine::GameObject& gridObject, engine::GameObject& canvasObject);

// A save list card: root with SaveContentUI and the load button (the picture), first child
// "Card", its first child "TimeBar", whose first child carries the time text; the delete
// button is the card's second child. worldSpace puts a world-space canvas on "Card" for the
// 3D arrangement.
const engine::Prefab& SaveCardPrefab();
const engine::Prefab& SaveCard3DPrefab();

}  // namespace save_scene
