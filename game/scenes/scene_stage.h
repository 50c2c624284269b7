#pragma once

#include "engine/core/game_object.h"
#include "game/ui/scene_widgets.h"

// The 3D stage and the scaled canvas shared by the replay and online game scenes, which show
// a track on the grid under the menus' bright interface.
namespace scene_stage {

// The main camera (tag "MainCamera") over the grid under the bright sky, the sun, the ground,
// and the grid's holder with its three empty containers (placement display, placed objects,
// stacks) in the order the grid code addresses them. Returns the holder.
engine::GameObject& BuildStage();

// A screen-space canvas scaled like the menu's.
engine::GameObject& ScaledCanvas();

// The "Back to menu" button (BtnBackToMenu) on parent at place; a scene loader on the button
// opens the menu.
engine::ui::Button& BackToMenuButton(engine::GameObject& parent, const scene_widgets::Place& place, int fontSize = 44);

}  // namespace scene_stage
