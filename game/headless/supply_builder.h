#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/headless/track_plan.h"

class TrackBuilder;

// Lays a track through the build screen from what the supply really offers, as a player
// does: each time one of the three pieces on offer that joins the open end of the track and
// still leaves a way to the finish gate, otherwise a re-roll while re-rolls last, and then
// the last piece taken off with the remove tool while removals last. It never touches the
// random source: the offers are the game's own draws.
namespace supply_builder {

enum class Style {
    // Heads for the finish gate: the offered piece that gets nearest to it.
    Direct,
    // Lays the track the way players do: any offered piece that joins, winding, doubling back
    // and climbing, until the track has its chosen length (up to what the grid holds), and
    // only then heads for the finish gate.
    Winding,
};

struct Options {
    Style style = Style::Direct;
    // Varies the choices among the offered pieces (the offers themselves are the game's).
    std::uint32_t seed = 1;
    // Called with the piece in hand and its index, before it is applied.
    std::function<bool(std::size_t index)> beforeApply;
};

struct Outcome {
    // The pieces laid, in driving order.
    std::vector<track_plan::Placement> pieces;
    // The last piece leads into the finish gate.
    bool joined = false;
    // Re-rolls pressed, pieces taken off again with the remove tool.
    int rerolls = 0;
    int removals = 0;
};

// Lays the track on the open game scene, whose grid and gates `grid` describes. Stops when
// the track joins the finish gate, or when no offer joins and no re-roll is left (the error of
// player then says so).
Outcome Build(TrackBuilder& player, const track_plan::Grid& grid, const Options& options);

}  // namespace supply_builder
