#include "game/headless/track_plan.h"

#include <gtest/gtest.h>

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

}  // namespace
