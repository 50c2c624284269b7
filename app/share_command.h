#pragma once

#include <string>

#include "app/track_command.h"

// The command line's share codes: --share-code FILE [--id ID] prints the code of a track save,
// --headless --code CODE races the track of a code.
namespace share_command {

// FILE as --track reads it. Exit code 0 with the code printed, 2 when the file holds no such
// save or the track has no code.
int PrintCode(const std::string& path, const std::string& id);

// Opens the code's track as the menu's Open code does and races it; exit code 2 for a refused
// code, otherwise as --track.
int RaceCode(const std::string& code, const track_command::FrameTimes& frames = {});

}  // namespace share_command
