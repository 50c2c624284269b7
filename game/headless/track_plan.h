#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Plans a track on the build grid the way a player would lay it: a connected run of catalogue
// pieces from the cell in front of the start gate to the finish gate, each piece fitting on
// free cells of the grid. Pure grid arithmetic; the headless game then places the pieces
// through the build screen's buttons.
namespace track_plan {

// A grid cell: column (x), row (z) and level (y).
struct Cell {
    int column = 0;
    int row = 0;
    int level = 0;
    bool operator==(const Cell&) const = default;
};

// Headings in quarter turns of yaw: 0 +z, 1 +x, 2 -z, 3 -x (a yaw of +90 takes +z into +x).
using Heading = int;

// One piece of the plan: catalogue index, the cell its origin stands on, its heading.
struct Placement {
    int piece = 0;
    Cell origin;
    Heading heading = 0;
};

// What the planner needs to know of the grid.
struct Grid {
    int width = 0;
    int levels = 0;
    // Taken cells (gates, placed pieces), indexed by Index().
    std::vector<bool> taken;
    // The first piece is entered here, driving along startHeading.
    Cell start;
    Heading startHeading = 0;
    // The last piece leaves into the finish gate's cell, driving along finishHeading.
    Cell finish;
    Heading finishHeading = 0;

    int Index(const Cell& c) const { return (c.level * width + c.row) * width + c.column; }
    bool Inside(const Cell& c) const {
        return c.column >= 0 && c.row >= 0 && c.level >= 0 && c.column < width && c.row < width && c.level < levels;
    }
};

// The cells a piece covers when its origin stands on origin with this heading.
std::vector<Cell> Footprint(int piece, const Cell& origin, Heading heading);

// Where a car leaving a piece drives: the cell ahead of the piece and its heading there.
struct Exit {
    Cell next;
    Heading heading = 0;
    bool operator==(const Exit&) const = default;
};

// The cell a car drives onto the piece from (it drives along the piece's heading), and the
// exit, for a piece whose origin stands on origin with this heading.
Cell EntryOf(int piece, const Cell& origin, Heading heading);
Exit ExitOf(int piece, const Cell& origin, Heading heading);

// A piece laid to be entered on a cell while driving along a heading: where its origin
// stands, and the cell and heading the car leaves it into.
struct Step {
    Placement placement;
    Cell next;
    Heading heading = 0;
};
Step Follow(int piece, const Cell& entry, Heading heading);

// A connected run from the start to the finish, or an empty list when none is found within the
// search budget. seed varies the choice of pieces; a piece at every step is chosen among those
// that keep a way to the finish open. The controller's origin cannot stand on column 0 or row 0
// (its range stops half a cell short of them), so no origin is planned there.
std::vector<Placement> Plan(const Grid& grid, std::uint32_t seed);
// The same with this many fresh starts of the search (Plan makes 40).
std::vector<Placement> Plan(const Grid& grid, std::uint32_t seed, int attempts);
// Whether Plan(grid, seed, attempts) finds a run, answered without its cost where it can be:
// a finish out of reach of free cells, or an attempt that finds its run early.
bool Joinable(const Grid& grid, std::uint32_t seed, int attempts);

}  // namespace track_plan
