#pragma once

#include <filesystem>

namespace engine {

// The user data folder where stored settings and files live: $GRIDRACER_DATA_DIR when set,
// else $XDG_DATA_HOME/gridracer, else ~/.local/share/gridracer. Created on first use.
std::filesystem::path UserDataFolder();

}  // namespace engine
