#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Pictures of the real game scene in the three moments a player spends most time in: building
// (pieces laid through the build screen's buttons, one more in hand over free cells), racing
// (both cars on the laid track, the race display with its clock) and the results panel once
// the player's car arrived. Needs a current OpenGL context.
namespace game_shots {

// Plays one game at a screen of width x height and writes game_build_WxH.png,
// game_race_WxH.png and game_results_WxH.png into folder. Answers the written paths, or an
// empty list with error set.
std::vector<std::string> Write(const std::filesystem::path& folder, int width, int height, std::string& error);

}  // namespace game_shots
