#include "game/headless/track_plan.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace track_plan {

namespace {

// A piece in its own frame (driving along +z): the cells it covers and the cell it is entered
// on, both relative to its origin, the cell the car drives into when it leaves, and the turn
// it makes (+1 right, -1 left), as laid down in the piece catalogue. Offsets are
// (x, level, z).
struct Shape {
    std::vector<std::array<int, 3>> cells;
    std::array<int, 3> entry;
    std::array<int, 3> next;
    int turn;
};

const std::array<Shape, 11>& Shapes() {
    static const std::array<Shape, 11> shapes{{
        {{{0, 0, 0}}, {0, 0, 0}, {0, 0, 1}, 0},                                  // Straight
        {{{0, 0, 0}}, {0, 0, 0}, {1, 0, 0}, +1},                                 // CurveRight
        {{{0, 0, 0}, {0, 0, 1}}, {0, 0, 0}, {0, 0, 2}, 0},                       // StraightLong
        {{{0, 0, 0}}, {0, 0, 0}, {-1, 0, 0}, -1},                                // CurveLeft
        {{{0, 0, 0}, {0, 1, 0}}, {0, 0, 0}, {0, 1, 1}, 0},                       // SlopeUp
        {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, {0, 0, 0}, {2, 0, 1}, +1},  // CurveWideRight
        {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, {1, 0, 0}, {-1, 0, 1}, -1}, // CurveWideLeft
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}, {0, 0, 0}, {0, 1, 2}, 0},   // RampUp
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}, {0, 1, 0}, {0, 0, 2}, 0},   // RampDown
        {{{0, 0, 0}, {0, 1, 0}}, {0, 1, 0}, {0, 0, 1}, 0},                       // SlopeDown
        {{{0, 0, 0}, {0, 0, 1}}, {0, 0, 0}, {1, 0, 1}, +1},                      // CurveLongRight
    }};
    return shapes;
}

// A local offset turned to the heading and added to cell.
Cell Turned(const Cell& cell, const std::array<int, 3>& offset, Heading heading) {
    int x = offset[0], z = offset[2];
    for (int q = 0; q < ((heading % 4) + 4) % 4; ++q) {
        const int nx = z, nz = -x;
        x = nx;
        z = nz;
    }
    return Cell{cell.column + x, cell.row + z, cell.level + offset[1]};
}

Cell Minus(const Cell& a, const std::array<int, 3>& offset, Heading heading) {
    const Cell zero{0, 0, 0};
    const Cell turned = Turned(zero, offset, heading);
    return Cell{a.column - turned.column, a.row - turned.row, a.level - turned.level};
}

class Search {
public:
    Search(const Grid& grid, std::uint32_t seed) : grid_(grid), taken_(grid.taken), random_(seed) {}

    std::vector<Placement> Run() {
        if (!grid_.Inside(grid_.start) || taken_[static_cast<std::size_t>(grid_.Index(grid_.start))]) return {};
        if (Walk(grid_.start, grid_.startHeading)) return route_;
        return {};
    }

private:
    static constexpr int kBudget = 20000;

    int Distance(const Cell& c) const {
        return std::abs(c.column - grid_.finish.column) + std::abs(c.row - grid_.finish.row) + 2 * std::abs(c.level - grid_.finish.level);
    }

    bool Fits(const std::vector<Cell>& cells) const {
        for (const Cell& c : cells) {
            if (!grid_.Inside(c) || taken_[static_cast<std::size_t>(grid_.Index(c))]) return false;
        }
        return true;
    }

    bool Walk(const Cell& entry, Heading heading) {
        if (++visited_ > kBudget) return false;
        struct Option {
            Placement placement;
            Cell next;
            Heading heading;
            float score;
        };
        std::vector<Option> options;
        std::uniform_real_distribution<float> noise(0.0f, 4.0f);
        for (int piece = 0; piece < 11; ++piece) {
            const Shape& shape = Shapes()[static_cast<std::size_t>(piece)];
            const Cell origin = Minus(entry, shape.entry, heading);
            // The controller cannot reach column 0 or row 0, nor a level outside the grid.
            if (origin.column < 1 || origin.row < 1 || origin.level < 0 || origin.level >= grid_.levels) continue;
            const std::vector<Cell> cells = Footprint(piece, origin, heading);
            if (!Fits(cells)) continue;
            const auto [next, after] = ExitOf(piece, origin, heading);
            if (next == grid_.finish) {
                if (after != grid_.finishHeading) continue;
                route_.push_back(Placement{piece, origin, heading});
                return true;
            }
            if (!grid_.Inside(next) || taken_[static_cast<std::size_t>(grid_.Index(next))]) continue;
            // The next cell must not be one this piece covers.
            if (std::find(cells.begin(), cells.end(), next) != cells.end()) continue;
            options.push_back(Option{Placement{piece, origin, heading}, next, after, static_cast<float>(Distance(next)) + noise(random_)});
        }
        std::sort(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.score < b.score; });
        for (const Option& option : options) {
            const std::vector<Cell> cells = Footprint(option.placement.piece, option.placement.origin, option.placement.heading);
            for (const Cell& c : cells) taken_[static_cast<std::size_t>(grid_.Index(c))] = true;
            route_.push_back(option.placement);
            if (Walk(option.next, option.heading)) return true;
            route_.pop_back();
            for (const Cell& c : cells) taken_[static_cast<std::size_t>(grid_.Index(c))] = false;
            if (visited_ > kBudget) return false;
        }
        return false;
    }

    const Grid& grid_;
    std::vector<bool> taken_;
    std::mt19937 random_;
    std::vector<Placement> route_;
    int visited_ = 0;
};

}  // namespace

std::vector<Cell> Footprint(int piece, const Cell& origin, Heading heading) {
    std::vector<Cell> cells;
    for (const auto& offset : Shapes()[static_cast<std::size_t>(piece)].cells) cells.push_back(Turned(origin, offset, heading));
    return cells;
}

Cell EntryOf(int piece, const Cell& origin, Heading heading) {
    return Turned(origin, Shapes()[static_cast<std::size_t>(piece)].entry, heading);
}

Exit ExitOf(int piece, const Cell& origin, Heading heading) {
    const Shape& shape = Shapes()[static_cast<std::size_t>(piece)];
    return Exit{Turned(origin, shape.next, heading), ((heading + shape.turn) % 4 + 4) % 4};
}

Step Follow(int piece, const Cell& entry, Heading heading) {
    const Shape& shape = Shapes()[static_cast<std::size_t>(piece)];
    Step step;
    step.placement = Placement{piece, Minus(entry, shape.entry, heading), heading};
    step.next = Turned(step.placement.origin, shape.next, heading);
    step.heading = ((heading + shape.turn) % 4 + 4) % 4;
    return step;
}

std::vector<Placement> Plan(const Grid& grid, std::uint32_t seed) { return Plan(grid, seed, 40); }

std::vector<Placement> Plan(const Grid& grid, std::uint32_t seed, int attempts) {
    // A search that went deep into a dead end is cheaper to start over with other dice than
    // to back out of.
    for (std::uint32_t attempt = 0; attempt < static_cast<std::uint32_t>(attempts); ++attempt) {
        std::vector<Placement> route = Search(grid, seed * 131u + attempt).Run();
        if (!route.empty()) return route;
    }
    return {};
}

}  // namespace track_plan
