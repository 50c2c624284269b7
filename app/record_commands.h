#pragma once

#include <optional>
#include <string>

#include "game/headless/headless_game.h"

// The command line's race record commands. Each returns the process exit code: 0 when done,
// 1 when the game could not be played, 2 for a bad id or a missing record.
namespace record_commands {

struct Request {
    // --record: save a record of the headless race.
    bool record = false;
    // --replay ID.
    std::optional<std::string> replayId;
    // --records.
    bool list = false;
};

// Why the request does not go with the other arguments; empty when it does.
std::string CheckRequest(const Request& request, bool headless, bool framesOnly, bool save);

// Plays one headless game, prints its results panel, then saves a record of the race and
// prints "recorded <id>".
int PlayAndRecord(const headless_game::Options& options);
// Replays a stored record without a window and prints its results panel.
int Replay(const std::string& id);
// Prints one line per stored record, newest first: id, date, distance and size, tab-separated.
int ListRecords();

}  // namespace record_commands
