#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Pictures of the real game scene in the three moments a player spends most time in: building
// (pieces laid through the build screen's buttons, one more in hand over free cells), racing
// (both cars on the laid track, the race display with its clock) and the results panel once
// the player's car arrived. Needs a current OpenGL context.
namespace game_shots {

// Takes a picture of one view as it is drawn: "game_build", "game_race" or "game_results",
// with the scene still running as it was drawn. False stops the game.
using Keep = std::function<bool(const std::string& view, const engine::Texture2D& picture)>;

// Plays one game at a screen of width x height and hands the three views to keep in that
// order. False, with error set, when the game could not be played to the results.
bool Take(int width, int height, const Keep& keep, std::string& error);

// Plays one game at a screen of width x height and writes game_build_WxH.png,
// game_race_WxH.png and game_results_WxH.png into folder. Answers the written paths, or an
// empty list with error set.
std::vector<std::string> Write(const std::filesystem::path& folder, int width, int height, std::string& error);

}  // namespace game_shots
