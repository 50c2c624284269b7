#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/headless/headless_game.h"
#include "game/headless/track_document.h"
#include "tests/support/temp_data_folder.h"

namespace {

using track_document::Track;
using track_plan::Placement;

// Tracks with the joints that once stopped a car, opened from their save documents and raced
// to the end by both cars with no respawn. An 8 x 8, two-level grid; the start gate faces low
// x at column 0, row 3, so the cars leave it along +x.
struct Case {
    const char* name;
    track_document::Gate finish;
    std::vector<Placement> pieces;
    // Frame time: 0.02 s is one physics step a frame; 0.1 s is a slow window.
    float frame;
};

Track TrackOf(const Case& c, int playerId) {
    Track track;
    track.width = 8;
    track.levels = 2;
    track.start = {{0, 3, 0}, 0};
    track.finish = c.finish;
    track.pieces = c.pieces;
    track.playerId = playerId;
    return track;
}

class JointRaceTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<TempDataFolder>("joints"); }
    void TearDown() override { folder_.reset(); }
    std::unique_ptr<TempDataFolder> folder_;
};

TEST_F(JointRaceTest, BothCarsDriveEveryJointToTheFinish) {
    // Pieces: 0 straight, 1 tight right, 2 long straight, 3 tight left, 4 slope up, 9 slope down.
    const std::vector<Case> cases{
        // Two tight curves back to back, right then left and left then right, in a window's
        // long frames: driven in one stride, the car left the first curve before it turned.
        {"S-bend right-left", {{7, 2, 0}, 1}, {{0, {1, 3, 0}, 1}, {1, {2, 3, 0}, 1}, {3, {2, 2, 0}, 2}, {2, {3, 2, 0}, 1}, {0, {5, 2, 0}, 1}, {0, {6, 2, 0}, 1}}, 0.25f},
        {"S-bend left-right", {{7, 4, 0}, 1}, {{0, {1, 3, 0}, 1}, {3, {2, 3, 0}, 1}, {1, {2, 4, 0}, 0}, {2, {3, 4, 0}, 1}, {0, {5, 4, 0}, 1}, {0, {6, 4, 0}, 1}}, 0.25f},
        // Two hairpins of tight curves: a right U-turn, then a left one.
        {"hairpins", {{7, 1, 0}, 1}, {{0, {1, 3, 0}, 1}, {0, {2, 3, 0}, 1}, {1, {3, 3, 0}, 1}, {1, {3, 2, 0}, 2}, {3, {2, 2, 0}, 3}, {3, {2, 1, 0}, 2}, {2, {3, 1, 0}, 1}, {0, {5, 1, 0}, 1}, {0, {6, 1, 0}, 1}}, 0.25f},
        // A crest: a slope up straight into a slope down. The lanes lay on the road, the
        // driver aimed into the far slope and the car stalled on the top.
        {"crest", {{7, 3, 0}, 1}, {{0, {1, 3, 0}, 1}, {4, {2, 3, 0}, 1}, {9, {3, 3, 0}, 1}, {2, {4, 3, 0}, 1}, {0, {6, 3, 0}, 1}}, 0.02f},
        // A dip: down and straight up again, then down onto the finish level.
        {"dip", {{7, 3, 0}, 1}, {{4, {1, 3, 0}, 1}, {9, {2, 3, 0}, 1}, {4, {3, 3, 0}, 1}, {9, {4, 3, 0}, 1}, {0, {5, 3, 0}, 1}, {0, {6, 3, 0}, 1}}, 0.02f},
    };
    for (const Case& c : cases) {
        for (int playerId = 0; playerId < 2; ++playerId) {
            SCOPED_TRACE(std::string(c.name) + ", player's car " + std::to_string(playerId));
            headless_game::Options options;
            options.raceFrame = c.frame;
            const headless_game::Result result =
                headless_game::PlaySave(track_document::Document(TrackOf(c, playerId), "joints"), options);
            ASSERT_TRUE(result.built) << result.error;
            EXPECT_TRUE(result.bothFinished()) << result.carsAtEnd[0] << " | " << result.carsAtEnd[1];
            EXPECT_EQ(result.respawns[0] + result.respawns[1], 0);
            EXPECT_FALSE(result.out[0] || result.out[1]);
            EXPECT_FALSE(result.results.empty());
        }
    }
}

}  // namespace

namespace {

// A track that breaks off after one piece, raced as a room starts its race (the offline START
// waits for a joined track): both cars run off its end again and again, the fail-safe takes
// them out after their third fall without getting further, and the player still reads the
// results panel.
TEST_F(JointRaceTest, ATrackThatBreaksOffEndsWithTheFailSafe) {
    Track track;
    track.width = 8;
    track.levels = 1;
    track.start = {{0, 3, 0}, 0};
    track.finish = {{7, 5, 0}, 1};
    track.pieces = {{0, {1, 3, 0}, 1}};
    headless_game::Options options;
    options.startAsRoom = true;
    const headless_game::Result result = headless_game::PlaySave(track_document::Document(track, "broken"), options);
    ASSERT_TRUE(result.built) << result.error;
    EXPECT_FALSE(result.finished[0] || result.finished[1]);
    EXPECT_TRUE(result.out[0] && result.out[1]);
    EXPECT_EQ(result.respawns[0], 3);
    EXPECT_EQ(result.respawns[1], 3);
    EXPECT_LT(result.raceSeconds, 60.0f);
    ASSERT_FALSE(result.results.empty());
    EXPECT_EQ(result.results[0], "Could not finish");
}

}  // namespace

namespace {

// Player-like tracks the benchmark once saved as failing (gridracer --headless --track races
// them the same way): tight hairpins whose inner lane a car ran wide of and then, seeing no
// lane point in its cone, drove off; a track that passes close beside an earlier stretch of
// itself, where the car steered at that stretch's points and drove its loop again; tracks
// whose stacks built chains of four to six before tight curves, where the boosted car's target
// speed (the crawl less the boost) left it no turn, so that it drove straight off the curve
// and fell, or wedged under a slope coming down beside it; and two tracks grown from a pair of
// pieces, a curve into a crest, where the car coming up the slope touched the edge of the far
// slope's road from below, and that contact held it on the top.
TEST_F(JointRaceTest, SavedPlayerTracksThatOnceFailedRaceToTheEnd) {
    for (const char* name : {"hairpin-inside-right", "hairpin-inside-left", "loop-beside-itself", "winding-three-levels",
                             "boosted-u-turn-over-slope", "boosted-curves-three-levels", "boosted-curve-to-slope-down",
                             "boosted-curve-falls-off", "crest-after-long-curve", "crest-after-wide-curve"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(GRIDRACER_TRACKS_DIR) + "/" + name + ".json");
        ASSERT_TRUE(in.good());
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(in, nullptr, false);
        ASSERT_TRUE(document.is_object());
        const headless_game::Result result = headless_game::PlaySave(document, headless_game::Options{});
        ASSERT_TRUE(result.built) << result.error;
        EXPECT_TRUE(result.bothFinished()) << result.carsAtEnd[0] << " | " << result.carsAtEnd[1];
        EXPECT_EQ(result.respawns[0] + result.respawns[1], 0);
        EXPECT_FALSE(result.out[0] || result.out[1]);
    }
}

}  // namespace
