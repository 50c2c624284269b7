#pragma once

// The app's list of scenes: 0 boot, 1 menu, 2 offline game, 3 record replay, 4 online game.
namespace scene_list {

// Registers the builders of scenes 0 to 4 (again, harmlessly, when called twice).
void RegisterAll();

}  // namespace scene_list
