#pragma once

#include "codec/nrbf/record_classes.h"
#include "game/saves/save_time.h"

// The game data of a record, taken from the race that just ended: the date, the distance of
// the race statistics, the player's car, the grid size of the app state and the two lanes.
// Sources missing from the scene leave their fields at zero or empty.
codec::nrbf::GamePlayData RacePlayData(const save_time::DateTime& now);
