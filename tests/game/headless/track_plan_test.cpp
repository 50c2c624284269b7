#include "game/headless/track_plan.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using track_plan::Cell;

// A plan is a chain: each piece is entered where the previous one leaves, no two pieces share
// a cell, and every cell is inside the grid and was free.
TEST(TrackPlan, PlansAreConnectedRunsOnFreeCells) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        track_plan::Grid grid;
        grid.width = 8;
        grid.levels = 2;
        grid.taken.assign(8 * 8 * 2, false);
        // Start gate at column 0 row 3 facing -x; finish gate at column 7 row 5 facing +x.
        grid.taken[static_cast<std::size_t>(grid.Index({0, 3, 0}))] = true;
        grid.taken[static_cast<std::size_t>(grid.Index({7, 5, 0}))] = true;
        grid.start = {1, 3, 0};
        grid.startHeading = 1;
        grid.finish = {7, 5, 0};
        grid.finishHeading = 1;
        const auto plan = track_plan::Plan(grid, seed);
        ASSERT_FALSE(plan.empty()) << seed;
        // Driven in order: the first piece from the start, each from where the one before
        // leaves, the last into the finish gate along the gate's heading.
        track_plan::Exit from{grid.start, grid.startHeading};
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const auto& p = plan[i];
            EXPECT_EQ(track_plan::EntryOf(p.piece, p.origin, p.heading), from.next) << "seed " << seed << " piece " << i;
            EXPECT_EQ(p.heading, from.heading) << "seed " << seed << " piece " << i;
            from = track_plan::ExitOf(p.piece, p.origin, p.heading);
        }
        EXPECT_EQ(from, (track_plan::Exit{grid.finish, grid.finishHeading})) << "seed " << seed;
        std::vector<bool> used = grid.taken;
        for (const auto& p : plan) {
            EXPECT_GE(p.origin.column, 1);
            EXPECT_GE(p.origin.row, 1);
            for (const Cell& c : track_plan::Footprint(p.piece, p.origin, p.heading)) {
                ASSERT_TRUE(grid.Inside(c));
                EXPECT_FALSE(used[static_cast<std::size_t>(grid.Index(c))]) << "seed " << seed << " piece " << p.piece;
                used[static_cast<std::size_t>(grid.Index(c))] = true;
            }
        }
    }
}

TEST(TrackPlan, FootprintsTurnWithTheHeading) {
    // The wide right curve, heading +x: covers its cell, the one ahead (+x) and the one to its
    // right (-z).
    const auto cells = track_plan::Footprint(5, {3, 3, 0}, 1);
    const std::vector<Cell> expected{{3, 3, 0}, {4, 3, 0}, {3, 2, 0}, {4, 2, 0}};
    EXPECT_EQ(cells, expected);
    // The ramp up covers the level above.
    EXPECT_EQ(track_plan::Footprint(7, {2, 2, 0}, 0)[2], (Cell{2, 2, 1}));
}

TEST(TrackPlan, EntriesAndExitsFollowThePiecesAndTheirHeading) {
    struct Case {
        const char* what;
        int piece;
        Cell origin;
        track_plan::Heading heading;
        Cell entry;
        track_plan::Exit exit;
    };
    const Case cases[] = {
        {"straight along +z", 0, {2, 2, 0}, 0, {2, 2, 0}, {{2, 3, 0}, 0}},
        {"right curve along +z turns to +x", 1, {2, 2, 0}, 0, {2, 2, 0}, {{3, 2, 0}, 1}},
        {"long straight along -x", 2, {5, 2, 0}, 3, {5, 2, 0}, {{3, 2, 0}, 3}},
        {"wide left curve along +x turns to +z", 6, {3, 3, 0}, 1, {3, 2, 0}, {{4, 4, 0}, 0}},
        {"ramp down along -z enters a level up", 8, {3, 3, 0}, 2, {3, 3, 1}, {{3, 1, 0}, 2}},
        {"slope up along +z leaves a level up", 4, {1, 1, 0}, 0, {1, 1, 0}, {{1, 2, 1}, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(track_plan::EntryOf(c.piece, c.origin, c.heading), c.entry) << c.what;
        EXPECT_EQ(track_plan::ExitOf(c.piece, c.origin, c.heading), c.exit) << c.what;
    }
}

TEST(TrackPlan, NoPlanWhenTheFinishIsWalledIn) {
    track_plan::Grid grid;
    grid.width = 4;
    grid.levels = 1;
    grid.taken.assign(16, true);
    grid.start = {1, 1, 0};
    grid.taken[static_cast<std::size_t>(grid.Index(grid.start))] = false;
    grid.finish = {3, 3, 0};
    EXPECT_TRUE(track_plan::Plan(grid, 1).empty());
}

// The quick answer to "is there a run" agrees with the full search on grids strewn with taken
// cells: finishes walled off from the start, finishes the free cells reach but no chain of
// pieces does, and grids with room for runs.
TEST(TrackPlan, JoinableAgreesWithThePlanner) {
    std::mt19937 dice(7);
    int walledOff = 0, unjoined = 0, joined = 0;
    for (int trial = 0; trial < 120; ++trial) {
        track_plan::Grid grid;
        grid.width = 6;
        grid.levels = 2;
        grid.taken.assign(6 * 6 * 2, false);
        const float share = std::uniform_real_distribution<float>(0.1f, 0.5f)(dice);
        for (std::size_t i = 0; i < grid.taken.size(); ++i) grid.taken[i] = std::uniform_real_distribution<float>(0.0f, 1.0f)(dice) < share;
        grid.start = {1, 2, 0};
        grid.startHeading = 1;
        grid.taken[static_cast<std::size_t>(grid.Index(grid.start))] = false;
        grid.taken[static_cast<std::size_t>(grid.Index({0, 2, 0}))] = true;
        grid.finish = {5, 4, 0};
        grid.finishHeading = 1;
        grid.taken[static_cast<std::size_t>(grid.Index(grid.finish))] = true;
        const auto seed = static_cast<std::uint32_t>(trial);
        const bool planned = !track_plan::Plan(grid, seed, 3).empty();
        EXPECT_EQ(track_plan::Joinable(grid, seed, 3), planned) << "trial " << trial;
        // Whether the free cells reach the finish at all, to know the table covers each kind.
        std::vector<bool> seen = grid.taken;
        std::vector<Cell> open{grid.start};
        bool reached = false;
        while (!open.empty() && !reached) {
            const Cell c = open.back();
            open.pop_back();
            for (const Cell& n : {Cell{c.column + 1, c.row, c.level}, Cell{c.column - 1, c.row, c.level}, Cell{c.column, c.row + 1, c.level},
                                  Cell{c.column, c.row - 1, c.level}, Cell{c.column, c.row, c.level + 1}, Cell{c.column, c.row, c.level - 1}}) {
                if (n == grid.finish) reached = true;
                if (!grid.Inside(n) || seen[static_cast<std::size_t>(grid.Index(n))]) continue;
                seen[static_cast<std::size_t>(grid.Index(n))] = true;
                open.push_back(n);
            }
        }
        (planned ? joined : reached ? unjoined : walledOff) += 1;
    }
    EXPECT_GT(walledOff, 0);
    EXPECT_GT(unjoined, 0);
    EXPECT_GT(joined, 0);
}

// Runs that take a search long to find, on a wide open grid whose straight way to the finish
// is walled (searches that head for the finish fill the pocket in front of the wall first):
// the quick answer must say yes wherever the planner finds a run.
TEST(TrackPlan, JoinableFindsTheRunsThatTakeLong) {
    track_plan::Grid grid;
    grid.width = 20;
    grid.levels = 3;
    grid.taken.assign(20 * 20 * 3, false);
    grid.start = {1, 10, 0};
    grid.startHeading = 1;
    grid.taken[static_cast<std::size_t>(grid.Index({0, 10, 0}))] = true;
    grid.finish = {19, 10, 0};
    grid.finishHeading = 1;
    for (int level = 0; level < 3; ++level) {
        for (int row = 1; row < 19; ++row) grid.taken[static_cast<std::size_t>(grid.Index({10, row, level}))] = true;
    }
    grid.taken[static_cast<std::size_t>(grid.Index(grid.finish))] = true;
    struct Case {
        const char* what;
        std::uint32_t seed;
        int attempts;
    };
    const Case cases[] = {
        {"the first attempt runs out, a later one finds a run", 5, 8},
        {"the first attempt runs out, a later one finds a run", 10, 8},
        {"the first attempt finds its run only late", 3, 1},
        {"both attempts take long, one finds a run", 3, 2},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(track_plan::Plan(grid, c.seed, c.attempts).empty()) << c.what << ", seed " << c.seed;
        EXPECT_TRUE(track_plan::Joinable(grid, c.seed, c.attempts)) << c.what << ", seed " << c.seed;
    }
    // Where every attempt runs out, so does the quick answer.
    ASSERT_TRUE(track_plan::Plan(grid, 5, 1).empty());
    EXPECT_FALSE(track_plan::Joinable(grid, 5, 1));
}

}  // namespace
