#include "game/headless/track_plan.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace track_plan {

namespace {

using Offset = std::array<int, 3>;
constexpr int kMostCells = 4;

// A piece in its own frame (driving along +z): the cells it covers and the cell it is entered
// on, both relative to its origin, the cell the car drives into when it leaves, and the turn
// it makes (+1 right, -1 left), as laid down in the piece catalogue. Offsets are
// (x, level, z).
struct Shape {
    int count;
    std::array<Offset, kMostCells> cells;
    Offset entry;
    Offset next;
    int turn;
};

constexpr std::array<Shape, 11> kShapes{{
    {1, {{{0, 0, 0}}}, {0, 0, 0}, {0, 0, 1}, 0},                                     // Straight
    {1, {{{0, 0, 0}}}, {0, 0, 0}, {1, 0, 0}, +1},                                    // CurveRight
    {2, {{{0, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, {0, 0, 2}, 0},                          // StraightLong
    {1, {{{0, 0, 0}}}, {0, 0, 0}, {-1, 0, 0}, -1},                                   // CurveLeft
    {2, {{{0, 0, 0}, {0, 1, 0}}}, {0, 0, 0}, {0, 1, 1}, 0},                          // SlopeUp
    {4, {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}}, {0, 0, 0}, {2, 0, 1}, +1},   // CurveWideRight
    {4, {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}}, {1, 0, 0}, {-1, 0, 1}, -1},  // CurveWideLeft
    {4, {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}}, {0, 0, 0}, {0, 1, 2}, 0},    // RampUp
    {4, {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}}, {0, 1, 0}, {0, 0, 2}, 0},    // RampDown
    {2, {{{0, 0, 0}, {0, 1, 0}}}, {0, 1, 0}, {0, 0, 1}, 0},                          // SlopeDown
    {2, {{{0, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, {1, 0, 1}, +1},                         // CurveLongRight
}};

const Shape& ShapeOf(int piece) { return kShapes[static_cast<std::size_t>(piece)]; }

// A local offset turned to the heading and added to cell.
Cell Turned(const Cell& cell, const Offset& offset, Heading heading) {
    int x = offset[0], z = offset[2];
    for (int q = 0; q < ((heading % 4) + 4) % 4; ++q) {
        const int nx = z, nz = -x;
        x = nx;
        z = nz;
    }
    return Cell{cell.column + x, cell.row + z, cell.level + offset[1]};
}

Cell Minus(const Cell& a, const Offset& offset, Heading heading) {
    const Cell zero{0, 0, 0};
    const Cell turned = Turned(zero, offset, heading);
    return Cell{a.column - turned.column, a.row - turned.row, a.level - turned.level};
}

// A footprint without a heap list: the search looks at thousands of them.
struct Cells {
    int count = 0;
    std::array<Cell, kMostCells> at{};
    const Cell* begin() const { return at.data(); }
    const Cell* end() const { return at.data() + count; }
};

Cells CellsOf(int piece, const Cell& origin, Heading heading) {
    const Shape& shape = ShapeOf(piece);
    Cells cells;
    cells.count = shape.count;
    for (int i = 0; i < shape.count; ++i) cells.at[static_cast<std::size_t>(i)] = Turned(origin, shape.cells[static_cast<std::size_t>(i)], heading);
    return cells;
}

// Whether the finish can be reached from entry over free cells at all, ignoring what pieces
// can do: when it cannot, no search can find a run, whatever its dice.
bool FinishInReach(const Grid& grid) {
    if (!grid.Inside(grid.start)) return false;
    std::vector<bool> seen = grid.taken;
    std::vector<Cell> open{grid.start};
    seen[static_cast<std::size_t>(grid.Index(grid.start))] = true;
    while (!open.empty()) {
        const Cell c = open.back();
        open.pop_back();
        static constexpr int kSteps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto& d : kSteps) {
            const Cell n{c.column + d[0], c.row + d[1], c.level + d[2]};
            if (n == grid.finish) return true;
            if (!grid.Inside(n) || seen[static_cast<std::size_t>(grid.Index(n))]) continue;
            seen[static_cast<std::size_t>(grid.Index(n))] = true;
            open.push_back(n);
        }
    }
    return false;
}

// Whether pieces can lead from the start to the finish at all when the run may cross its own
// cells: the search's moves between (entry cell, heading) states, on the grid's taken cells
// only. Every run the search can find is such a path, so without one no search finds a run.
bool FinishInReachOfPieces(const Grid& grid) {
    if (!grid.Inside(grid.start) || grid.taken[static_cast<std::size_t>(grid.Index(grid.start))]) return false;
    const auto state = [&grid](const Cell& c, Heading h) { return static_cast<std::size_t>(grid.Index(c)) * 4 + static_cast<std::size_t>(h); };
    const auto free = [&grid](const Cell& c) { return grid.Inside(c) && !grid.taken[static_cast<std::size_t>(grid.Index(c))]; };
    std::vector<bool> seen(grid.taken.size() * 4, false);
    struct State {
        Cell entry;
        Heading heading;
    };
    std::vector<State> open{State{grid.start, grid.startHeading}};
    seen[state(grid.start, grid.startHeading)] = true;
    while (!open.empty()) {
        const State at = open.back();
        open.pop_back();
        for (int piece = 0; piece < static_cast<int>(kShapes.size()); ++piece) {
            const Cell origin = Minus(at.entry, ShapeOf(piece).entry, at.heading);
            if (origin.column < 1 || origin.row < 1 || origin.level < 0 || origin.level >= grid.levels) continue;
            const Cells cells = CellsOf(piece, origin, at.heading);
            if (!std::all_of(cells.begin(), cells.end(), free)) continue;
            const auto [next, after] = ExitOf(piece, origin, at.heading);
            if (next == grid.finish) {
                if (after == grid.finishHeading) return true;
                continue;
            }
            if (!free(next) || std::find(cells.begin(), cells.end(), next) != cells.end()) continue;
            if (seen[state(next, after)]) continue;
            seen[state(next, after)] = true;
            open.push_back(State{next, after});
        }
    }
    return false;
}

// A piece laid along a heading, worked out once: its origin from the cell it is entered on,
// its cells and the cell it leads into from its origin, and the heading it leaves along.
struct Move {
    Cell entry;
    int count = 0;
    std::array<Cell, kMostCells> cells{};
    Cell next;
    Heading after = 0;
    bool leadsIntoItself = false;
};

using Moves = std::array<std::array<Move, kShapes.size()>, 4>;

const Moves& AllMoves() {
    static const Moves moves = [] {
        Moves all{};
        const Cell zero{0, 0, 0};
        for (Heading heading = 0; heading < 4; ++heading) {
            for (std::size_t piece = 0; piece < kShapes.size(); ++piece) {
                const Shape& shape = kShapes[piece];
                Move& move = all[static_cast<std::size_t>(heading)][piece];
                move.entry = Turned(zero, shape.entry, heading);
                move.count = shape.count;
                for (int i = 0; i < shape.count; ++i) move.cells[static_cast<std::size_t>(i)] = Turned(zero, shape.cells[static_cast<std::size_t>(i)], heading);
                move.next = Turned(zero, shape.next, heading);
                move.after = ((heading + shape.turn) % 4 + 4) % 4;
                move.leadsIntoItself = std::find(move.cells.begin(), move.cells.begin() + shape.count, move.next) != move.cells.begin() + shape.count;
            }
        }
        return all;
    }();
    return moves;
}

Cell Plus(const Cell& a, const Cell& b) { return Cell{a.column + b.column, a.row + b.row, a.level + b.level}; }

// Depth-first search of runs, cheapest-looking piece first with some noise from its dice. The
// grid is kept with a border of taken cells as wide as a piece reaches past its entry, so a
// cell outside needs no test of its own.
class Search {
public:
    // budget: the pieces tried before the search gives up.
    Search(const Grid& grid, std::uint32_t seed, int budget = kBudget)
        : grid_(grid), side_(grid.width + 2 * kBorder), taken_(Padded(grid)), random_(seed), budget_(budget) {
        for (std::size_t heading = 0; heading < 4; ++heading) {
            for (std::size_t piece = 0; piece < kShapes.size(); ++piece) {
                const Move& move = AllMoves()[heading][piece];
                Steps& steps = steps_[heading][piece];
                for (int i = 0; i < move.count; ++i) steps.cells[static_cast<std::size_t>(i)] = Step(move.cells[static_cast<std::size_t>(i)]);
                steps.next = Step(move.next);
            }
        }
        route_.reserve(static_cast<std::size_t>(grid.width * grid.width * grid.levels));
    }

    std::vector<Placement> Run() {
        if (!grid_.Inside(grid_.start) || grid_.taken[static_cast<std::size_t>(grid_.Index(grid_.start))]) return {};
        if (Walk(grid_.start, grid_.startHeading)) return route_;
        return {};
    }

    // After a Run that found nothing: whether the search looked at every run there is, never
    // stopped by its budget. Then no run exists, whatever the dice of any other attempt.
    bool Exhausted() const { return visited_ <= budget_; }

    static constexpr int kBudget = 20000;

private:
    // A piece's cells and the cell it leads into lie within this many cells of its entry.
    static constexpr int kBorder = 3;

    std::vector<std::uint8_t> Padded(const Grid& grid) const {
        std::vector<std::uint8_t> taken(static_cast<std::size_t>(side_ * side_ * (grid.levels + 2 * kBorder)), 1);
        for (int level = 0; level < grid.levels; ++level) {
            for (int row = 0; row < grid.width; ++row) {
                for (int column = 0; column < grid.width; ++column) {
                    const Cell c{column, row, level};
                    taken[At(c)] = grid.taken[static_cast<std::size_t>(grid.Index(c))] ? 1 : 0;
                }
            }
        }
        return taken;
    }

    std::size_t At(const Cell& c) const {
        return static_cast<std::size_t>(((c.level + kBorder) * side_ + c.row + kBorder) * side_ + c.column + kBorder);
    }

    // How far apart two cells lie in the padded grid when the second is offset from the first.
    std::ptrdiff_t Step(const Cell& offset) const { return (offset.level * side_ + offset.row) * side_ + offset.column; }

    // A move's cells and next cell as steps from its origin in the padded grid.
    struct Steps {
        std::array<std::ptrdiff_t, kMostCells> cells{};
        std::ptrdiff_t next = 0;
    };

    int Distance(const Cell& c) const {
        return std::abs(c.column - grid_.finish.column) + std::abs(c.row - grid_.finish.row) + 2 * std::abs(c.level - grid_.finish.level);
    }

    bool Fits(const Move& move, const Steps& steps, std::size_t origin) const {
        for (int i = 0; i < move.count; ++i) {
            if (taken_[origin + static_cast<std::size_t>(steps.cells[static_cast<std::size_t>(i)])]) return false;
        }
        return true;
    }

    void Mark(const Move& move, const Steps& steps, std::size_t origin, std::uint8_t taken) {
        for (int i = 0; i < move.count; ++i) taken_[origin + static_cast<std::size_t>(steps.cells[static_cast<std::size_t>(i)])] = taken;
    }

    bool Walk(const Cell& entry, Heading heading) {
        if (++visited_ > budget_) return false;
        // Filled as far as count; no member initialisers, so nothing is cleared on every step.
        struct Option {
            float score;
            int piece;
            int column, row, level;
        };
        std::array<Option, kShapes.size()> options;
        std::size_t count = 0;
        std::uniform_real_distribution<float> noise(0.0f, 4.0f);
        const auto& moves = AllMoves()[static_cast<std::size_t>(heading)];
        const auto& steps = steps_[static_cast<std::size_t>(heading)];
        for (int piece = 0; piece < static_cast<int>(kShapes.size()); ++piece) {
            const Move& move = moves[static_cast<std::size_t>(piece)];
            const Cell origin{entry.column - move.entry.column, entry.row - move.entry.row, entry.level - move.entry.level};
            // The controller cannot reach column 0 or row 0, nor a level outside the grid.
            if (origin.column < 1 || origin.row < 1 || origin.level < 0 || origin.level >= grid_.levels) continue;
            const std::size_t at = At(origin);
            const Steps& step = steps[static_cast<std::size_t>(piece)];
            if (!Fits(move, step, at)) continue;
            const Cell next = Plus(origin, move.next);
            if (next == grid_.finish) {
                if (move.after != grid_.finishHeading) continue;
                route_.push_back(Placement{piece, origin, heading});
                return true;
            }
            if (taken_[at + static_cast<std::size_t>(step.next)] || move.leadsIntoItself) continue;
            options[count++] = Option{static_cast<float>(Distance(next)) + noise(random_), piece, origin.column, origin.row, origin.level};
        }
        std::sort(options.begin(), options.begin() + static_cast<std::ptrdiff_t>(count),
                  [](const Option& a, const Option& b) { return a.score < b.score; });
        for (std::size_t i = 0; i < count; ++i) {
            const Option& option = options[i];
            const Move& move = moves[static_cast<std::size_t>(option.piece)];
            const Steps& step = steps[static_cast<std::size_t>(option.piece)];
            const Cell origin{option.column, option.row, option.level};
            const std::size_t at = At(origin);
            Mark(move, step, at, 1);
            route_.push_back(Placement{option.piece, origin, heading});
            if (Walk(Plus(origin, move.next), move.after)) return true;
            route_.pop_back();
            Mark(move, step, at, 0);
            if (visited_ > budget_) return false;
        }
        return false;
    }

    const Grid& grid_;
    int side_;
    std::vector<std::uint8_t> taken_;
    std::array<std::array<Steps, kShapes.size()>, 4> steps_{};
    std::mt19937 random_;
    int budget_;
    std::vector<Placement> route_;
    int visited_ = 0;
};

std::uint32_t AttemptSeed(std::uint32_t seed, std::uint32_t attempt) { return seed * 131u + attempt; }

}  // namespace

std::vector<Cell> Footprint(int piece, const Cell& origin, Heading heading) {
    const Cells cells = CellsOf(piece, origin, heading);
    return {cells.begin(), cells.end()};
}

Cell EntryOf(int piece, const Cell& origin, Heading heading) {
    return Turned(origin, ShapeOf(piece).entry, heading);
}

Exit ExitOf(int piece, const Cell& origin, Heading heading) {
    const Shape& shape = ShapeOf(piece);
    return Exit{Turned(origin, shape.next, heading), ((heading + shape.turn) % 4 + 4) % 4};
}

Step Follow(int piece, const Cell& entry, Heading heading) {
    const Shape& shape = ShapeOf(piece);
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
        Search search(grid, AttemptSeed(seed, attempt));
        std::vector<Placement> route = search.Run();
        if (!route.empty()) return route;
        // Every run was looked at: other dice find none either.
        if (search.Exhausted()) return {};
    }
    return {};
}

bool Joinable(const Grid& grid, std::uint32_t seed, int attempts) {
    if (!FinishInReach(grid)) return false;
    // Most attempts that find a run find it within a few dozen pieces, while one that misses
    // spends the whole budget: a short look at every attempt first settles most questions. A
    // search takes the same steps whatever its budget until it runs out, so one that succeeds
    // on the short budget succeeds on the whole one too. A search that looked at its whole
    // tree without a run proves there is none for any attempt.
    constexpr int kShortBudget = 200;
    for (std::uint32_t attempt = 0; attempt < static_cast<std::uint32_t>(attempts); ++attempt) {
        Search search(grid, AttemptSeed(seed, attempt), kShortBudget);
        if (!search.Run().empty()) return true;
        if (search.Exhausted()) return false;
    }
    if (!FinishInReachOfPieces(grid)) return false;
    for (std::uint32_t attempt = 0; attempt < static_cast<std::uint32_t>(attempts); ++attempt) {
        Search search(grid, AttemptSeed(seed, attempt));
        if (!search.Run().empty()) return true;
        if (search.Exhausted()) return false;
    }
    return false;
}

}  // namespace track_plan
