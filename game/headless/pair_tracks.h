#pragma once

#include <cstdint>
#include <vector>

#include "game/headless/track_document.h"

// Tracks grown around every pair of catalogue pieces that can follow each other: for each
// ordered pair, the first piece is laid right after the start gate (or after one straight),
// the second where the first leads, and the planner lays the rest to the finish gate. Every
// joint a player can make shows up in some track, and so do gates right before a piece.
namespace pair_tracks {

struct Grown {
    int first = 0;
    int second = 0;
    track_document::Track track;
};

// For every ordered pair that fits the grid: `variants` tracks with gates drawn as a new game
// draws them (seeded), both player indexes in turn. Pairs that cannot be joined to the finish
// on this grid are left out.
std::vector<Grown> Grow(int width, int levels, int variants, std::uint32_t seed);

}  // namespace pair_tracks
