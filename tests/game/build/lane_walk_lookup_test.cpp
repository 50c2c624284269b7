// The lane walk's look-up of nearby connectors lays exactly the lanes a scan of every
// connector lays, on grids filled with pieces on cell edges, where many connectors lie
// equally near and the first registered must win.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/math/quaternion.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/build/set_line_track.h"
#include "tests/game/build/build_fixture.h"
#include "tests/game/build/reference_lane_walk.h"

using engine::Vector3;

namespace {

using LaneWalkLookupTest = BuildTest;

// Puts a one-cell piece, turned at random, on about share of the free cells below the top
// level (every free cell of the grid when it has one level); how many.
int Scatter(GridBuild& grid, float share) {
    std::vector<const TrackTemplate*> singles;
    for (const TrackTemplate& piece : catalogue::Pieces()) {
        if (piece.slotType == SlotType::cell1) singles.push_back(&piece);
    }
    const float top = grid.gridY.back();
    const bool oneLevel = grid.gridY.size() == 1;
    int placed = 0;
    for (std::size_t i = 0; i < grid.gridPosition.size(); ++i) {
        const Vector3 cell = grid.gridPosition[i];
        if (grid.hadObject[i] || (!oneLevel && cell.y > top - 0.001f)) continue;
        if (engine::Random::Range(0.0f, 1.0f) >= share) continue;
        const TrackTemplate& piece = *singles[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(singles.size())))];
        grid.SetTrackObject(piece.prefab, cell, engine::Quaternion::Euler(0, 90.0f * static_cast<float>(engine::Random::Range(0, 4)), 0));
        ++placed;
    }
    return placed;
}

TEST_F(LaneWalkLookupTest, LanesEqualTheFullScansOnScatteredAndFullGrids) {
    struct Case {
        int width, levels;
        float share;
        std::uint32_t seed;
    };
    const Case cases[] = {{4, 1, 1.0f, 1},  {6, 2, 0.5f, 2},  {8, 1, 0.3f, 3},  {8, 3, 1.0f, 4},  {12, 2, 0.7f, 5},
                          {12, 3, 0.2f, 6}, {16, 2, 1.0f, 7}, {20, 1, 0.6f, 8}, {20, 3, 1.0f, 9}, {20, 3, 0.4f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.levels << " share " << c.share << " seed " << c.seed);
        engine_ = std::make_unique<engine::Engine>();
        GridBuild& grid = GameScene(c.width, c.levels, c.seed);
        const int pieces = Scatter(grid, c.share);
        Frame();
        SetLineTrack& path = *SetLineTrack::Instance.Get();
        path.ApplyAllTrackObjects();
        path.SetLine();
        const std::vector<Vector3> lane0 = path.lineChild0, lane1 = path.lineChild1;
        // Both lanes take a curve on every step while free curves are left.
        EXPECT_EQ(lane0.size(), static_cast<std::size_t>(pieces + 1) * 10u);
        const auto [reference0, reference1] = reference_lane_walk::Lanes(path);
        EXPECT_EQ(lane0, reference0);
        EXPECT_EQ(lane1, reference1);
    }
}

}  // namespace
