#pragma once

#include <string>
#include <vector>

// A stored race record replayed with no window: the replay scene opened on the record, its
// Play button pressed, and the race run until the results card shows.
namespace headless_replay {

struct Result {
    // The record was found and its race started.
    bool played = false;
    // The results card's texts, top to bottom; empty when the race did not end in time.
    std::vector<std::string> results;
    // Game seconds from the start until the results card showed (or the replay was given up).
    float raceSeconds = 0.0f;
    // Why the record could not be played, when it could not.
    std::string error;
};

// Replays record id. Runs its own engine and leaves none behind.
Result Play(const std::string& id, float maxSeconds = 180.0f);

}  // namespace headless_replay
