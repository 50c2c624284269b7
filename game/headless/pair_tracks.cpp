#include "game/headless/pair_tracks.h"

#include <random>

namespace pair_tracks {

namespace {

using track_plan::Cell;
using track_plan::Grid;
using track_plan::Heading;

constexpr int kPieces = 11;
constexpr int kGateDraws = 12;

// A gate on side of a width-w grid, as the new game draws it: off the corners, on any level.
track_document::Gate DrawGate(int side, int width, int levels, std::mt19937& random) {
    std::uniform_int_distribution<int> along(1, width - 2);
    std::uniform_int_distribution<int> level(0, levels - 1);
    track_document::Gate gate;
    gate.side = side;
    const int a = along(random);
    gate.cell.level = level(random);
    switch (side) {
        case 0: gate.cell = {0, a, gate.cell.level}; break;
        case 1: gate.cell = {width - 1, a, gate.cell.level}; break;
        case 2: gate.cell = {a, 0, gate.cell.level}; break;
        default: gate.cell = {a, width - 1, gate.cell.level}; break;
    }
    return gate;
}

bool TooClose(const track_document::Gate& a, const track_document::Gate& b) {
    return a.cell.level == b.cell.level && std::abs(a.cell.column - b.cell.column) <= 1 && std::abs(a.cell.row - b.cell.row) <= 1;
}

// Lays piece at the open end when it fits: its cells free and inside, its origin where the
// controller reaches, and the cell it leads into free (or the finish, entered straight on).
bool Lay(Grid& grid, int piece, std::vector<track_plan::Placement>& laid, bool& finished) {
    const track_plan::Step step = track_plan::Follow(piece, grid.start, grid.startHeading);
    const Cell& o = step.placement.origin;
    if (o.column < 1 || o.row < 1 || o.level < 0 || o.level >= grid.levels) return false;
    const std::vector<Cell> cells = track_plan::Footprint(piece, o, step.placement.heading);
    for (const Cell& c : cells) {
        if (!grid.Inside(c) || grid.taken[static_cast<std::size_t>(grid.Index(c))]) return false;
    }
    for (const Cell& c : cells) {
        if (c == step.next) return false;
    }
    finished = step.next == grid.finish;
    if (finished && step.heading != grid.finishHeading) return false;
    if (!finished && (!grid.Inside(step.next) || grid.taken[static_cast<std::size_t>(grid.Index(step.next))])) return false;
    for (const Cell& c : cells) grid.taken[static_cast<std::size_t>(grid.Index(c))] = true;
    laid.push_back(step.placement);
    grid.start = step.next;
    grid.startHeading = step.heading;
    return true;
}

}  // namespace

std::vector<Grown> Grow(int width, int levels, int variants, std::uint32_t seed) {
    std::vector<Grown> grown;
    std::mt19937 random(seed);
    for (int first = 0; first < kPieces; ++first) {
        for (int second = 0; second < kPieces; ++second) {
            for (int variant = 0; variant < variants; ++variant) {
                for (int draw = 0; draw < kGateDraws; ++draw) {
                    track_document::Track track;
                    track.width = width;
                    track.levels = levels;
                    track.playerId = variant % 2;
                    std::uniform_int_distribution<int> side(0, 3);
                    const int a = side(random);
                    int b = side(random);
                    while (b == a) b = side(random);
                    track.start = DrawGate(a, width, levels, random);
                    track.finish = DrawGate(b, width, levels, random);
                    if (TooClose(track.start, track.finish)) continue;
                    Grid grid = track_document::PlanGrid(track);
                    if (!grid.Inside(grid.start) || grid.taken[static_cast<std::size_t>(grid.Index(grid.start))]) continue;
                    std::vector<track_plan::Placement> laid;
                    bool finished = false;
                    // Every other variant puts one straight between the gate and the pair.
                    if (variant % 4 >= 2 && !Lay(grid, 0, laid, finished)) continue;
                    if (finished || !Lay(grid, first, laid, finished) || finished) continue;
                    if (!Lay(grid, second, laid, finished)) continue;
                    if (!finished) {
                        const std::vector<track_plan::Placement> rest = track_plan::Plan(grid, random());
                        if (rest.empty()) continue;
                        laid.insert(laid.end(), rest.begin(), rest.end());
                    }
                    track.pieces = laid;
                    grown.push_back(Grown{first, second, track});
                    break;
                }
            }
        }
    }
    return grown;
}

}  // namespace pair_tracks
