#pragma once

#include "game/headless/headless_game.h"

// What the command line prints after a headless game: the results panel, or why there is none.
namespace results_report {

// The results panel's lines on standard output and exit code 0; the reason on standard error
// and exit code 1 when the game could not be played or the player's car never got in.
int Print(const headless_game::Result& result, float raceSeconds);

}  // namespace results_report
