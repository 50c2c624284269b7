#include "game/headless/headless_game.h"

#include <memory>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// The catalogue ids of a save document's pieces in the order they were laid, gates left out.
std::vector<int> PieceIds(const nlohmann::ordered_json& document) {
    std::vector<int> ids;
    for (const auto& entry : document.at("track")) {
        const int id = entry.at("id").get<int>();
        if (id < 11) ids.push_back(id);
    }
    return ids;
}

// Tracks that once stopped a car, opened from their save documents and raced as
// gridracer --headless --track races them: a one-cell slope up straight after the start gate
// (the ball slid back down faster than the driver moved it), joints onto the finish gate from
// a slope down and from a tight curve (the ball caught on the slab faces between the two
// roads), and tight right curves, a U-turn among them, whose inner lane the second car ran wide
// of and off the road, again after every respawn.
TEST_F(HeadlessGameTest, SlopesJointsAndTightInnerLanesAreDrivenThrough) {
    struct Case {
        const char* name;
        // Catalogue ids: 0 straight, 1 tight right, 2 long straight, 4 slope up, 9 slope down.
        int firstPiece, lastPiece;
        int tightRights;
    };
    for (const Case c : {Case{"slopes-from-start-to-finish", 4, 9, 0}, Case{"curve-onto-finish", 2, 1, 1},
                         Case{"tight-right-u-turn", 0, 0, 3}, Case{"smallest-grid-curves", 0, 1, 1}}) {
        SCOPED_TRACE(c.name);
        std::ifstream in(std::string(GRIDRACER_TRACKS_DIR) + "/" + c.name + ".json");
        ASSERT_TRUE(in.good());
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(in, nullptr, false);
        ASSERT_TRUE(document.is_object());
        // The track still has what it stands for.
        const std::vector<int> pieces = PieceIds(document);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.front(), c.firstPiece);
        EXPECT_EQ(pieces.back(), c.lastPiece);
        EXPECT_EQ(std::count(pieces.begin(), pieces.end(), 1), c.tightRights);

        const headless_game::Result result = headless_game::PlaySave(document, headless_game::Options{});
        ASSERT_TRUE(result.built) << result.error;
        EXPECT_TRUE(result.bothFinished()) << result.carsAtEnd[0] << " | " << result.carsAtEnd[1];
        EXPECT_EQ(result.respawns[0] + result.respawns[1], 0);
        EXPECT_FALSE(result.out[0] || result.out[1]);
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
