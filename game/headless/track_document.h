#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/headless/track_plan.h"

// A track written down as cells, and the track save document that holds it: what the
// benchmark's grown tracks and the regression cases are raced from.
namespace track_document {

// A gate on the grid's edge: its cell, and the side it faces out of (0 low x, 1 high x,
// 2 low z, 3 high z, as the new game draws them).
struct Gate {
    track_plan::Cell cell;
    int side = 0;
};

struct Track {
    int width = 8;
    int levels = 1;
    Gate start;
    Gate finish;
    std::vector<track_plan::Placement> pieces;
    // The player's car, 0 or 1.
    int playerId = 0;
};

// The heading a car drives when it leaves the start gate on this side, and the heading it
// drives into a finish gate on this side.
track_plan::Heading IntoGrid(int side);
track_plan::Heading OutOfGrid(int side);

// The planner's view of an empty grid with these gates.
track_plan::Grid PlanGrid(const Track& track);

// A save document of the track (no stacks, no picture), as the save list opens it.
nlohmann::ordered_json Document(const Track& track, const std::string& id);

// "piece@column,row,level>heading" for each piece, as the benchmark prints tracks.
std::string Describe(const std::vector<track_plan::Placement>& pieces);

}  // namespace track_document
