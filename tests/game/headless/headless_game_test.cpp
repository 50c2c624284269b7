#include "game/headless/headless_game.h"

#include <memory>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/services/settings_store.h"
#include "tests/support/temp_data_folder.h"

namespace {

class HeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("headless");
    }
    void TearDown() override {
        folder_.reset();
    }
    std::unique_ptr<TempDataFolder> folder_;
};

// One seeded game from the new game to the results panel: the track laid through the build
// screen's buttons, both cars at the finish, and the panel's texts as the player reads them.
TEST_F(HeadlessGameTest, ASeededGameRunsFromTheBuildScreenToTheResults) {
    headless_game::Options options;
    options.width = 12;
    options.height = 2;
    options.seed = 1004;
    const headless_game::Result result = headless_game::Play(options);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_TRUE(result.built);
    EXPECT_GT(result.pieces, 0);
    EXPECT_TRUE(result.finished[0]);
    EXPECT_TRUE(result.finished[1]);
    EXPECT_LT(result.raceSeconds, 180.0f);
    ASSERT_EQ(result.results.size(), 7u);
    // This seed's player car wins.
    const std::string& place = result.results[0];
    EXPECT_EQ(place, "1st");
    EXPECT_EQ(result.results[1].rfind("Top speed ", 0), 0u) << result.results[1];
    EXPECT_EQ(result.results[1].substr(result.results[1].size() - 3), "m/s");
    EXPECT_EQ(result.results[4].rfind("Total time ", 0), 0u) << result.results[4];
    // Stacks of a width-12, 2-level grid: 2 x (144 / 50).
    EXPECT_EQ(result.results[5].substr(result.results[5].find('/')), "/4") << result.results[5];
    EXPECT_EQ(result.results[6].rfind("Distance 2nd: -", 0), 0u) << result.results[6];
    // Nothing was stored: the tutorial stays unread.
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey("hadTut"));

    // The same seed plays the same game.
    const headless_game::Result again = headless_game::Play(options);
    EXPECT_EQ(again.track, result.track);
    EXPECT_EQ(again.results, result.results);
    EXPECT_EQ(again.carsAtEnd, result.carsAtEnd);
}

// Tracks that once stopped a car: a one-cell slope up straight after the start gate (the ball
// slid back down faster than the driver moved it), a joint onto the finish gate (the ball
// caught on the slab faces between the two roads), and tight right curves whose inner lane the
// second car ran wide of and off the road, again after every respawn.
TEST_F(HeadlessGameTest, SlopesJointsAndTightInnerLanesAreDrivenThrough) {
    struct Case {
        int width, height;
        std::uint32_t seed;
    };
    // (The tracks now come from the supply's own offers, so a seed lays another track than it
    // did when these cases were found.)
    for (const Case c : {Case{8, 3, 1003}, Case{12, 2, 1049}, Case{6, 2, 1049}, Case{4, 1, 1006}}) {
        headless_game::Options options;
        options.width = c.width;
        options.height = c.height;
        options.seed = c.seed;
        const headless_game::Result result = headless_game::Play(options);
        SCOPED_TRACE(result.track);
        ASSERT_TRUE(result.built) << c.seed << ": " << result.error;
        EXPECT_TRUE(result.bothFinished()) << c.seed;
        EXPECT_EQ(result.respawns[0] + result.respawns[1], 0) << c.seed;
    }
}

TEST(HeadlessGameSize, OnlyTheStartMenusSizesArePlayed) {
    struct Case {
        int width, height;
        bool good;
    };
    for (const Case c : {Case{4, 1, true}, Case{20, 3, true}, Case{2, 1, false}, Case{22, 1, false}, Case{7, 1, false},
                         Case{8, 0, false}, Case{8, 4, false}}) {
        EXPECT_EQ(headless_game::CheckSize(c.width, c.height).empty(), c.good) << c.width << "x" << c.height;
    }
    headless_game::Options options;
    options.width = 9;
    EXPECT_FALSE(headless_game::Play(options).error.empty());
}

}  // namespace
