#pragma once

#include <optional>
#include <string>

namespace engine {
class Engine;
}

// The command line's --save: stores the track of the open game scene as the save button
// does (without picture when nothing is drawn).
namespace save_command {

// Saves and steps up to maxFrames frames until the save is stored (a picture takes three).
// The save id; empty when no game scene with its save component is open, or the save was
// not stored within maxFrames.
std::optional<std::string> SaveCurrentTrack(engine::Engine& engine, int maxFrames = 10);

// The line the command line prints for a SaveCurrentTrack answer.
std::string ReportLine(const std::optional<std::string>& saveId);

}  // namespace save_command
