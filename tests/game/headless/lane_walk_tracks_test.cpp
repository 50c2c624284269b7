// The lanes START lays on real tracks, the kept saves and seeded games at every start-menu
// size, are the lanes a scan of every connector lays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/build/set_line_track.h"
#include "game/headless/headless_game.h"
#include "tests/game/build/reference_lane_walk.h"
#include "tests/support/temp_data_folder.h"

namespace {

// Carries what the race hook saw back to the test: seen stays false if the hook never got through
// the comparison, and points keeps two empty lanes from passing as equal.
struct LaneCheck {
    bool seen = false;
    std::size_t points = 0;
};

// Options whose race stops soon after START and that compare the lanes START laid with the
// reference walk's, once the race is over (the pieces and gates never move).
headless_game::Options Checked(LaneCheck& check) {
    headless_game::Options options;
    options.raceSeconds = 0.2f;
    // The hook holds check by reference, so it must outlive the Play or PlaySave call that runs
    // the race.
    options.afterRace = [&check](engine::Engine&) {
        SetLineTrack* path = SetLineTrack::Instance.Get();
        ASSERT_NE(path, nullptr);
        // Copied before the reference walk is given the path, so the comparison holds what START
        // laid.
        const std::vector<engine::Vector3> lane0 = path->lineChild0, lane1 = path->lineChild1;
        const auto [reference0, reference1] = reference_lane_walk::Lanes(*path);
        EXPECT_EQ(lane0, reference0);
        EXPECT_EQ(lane1, reference1);
        check.seen = true;
        check.points = lane0.size() + lane1.size();
    };
    return options;
}

TEST(LaneWalkTracksTest, KeptSavesLayTheReferenceLanes) {
    TempDataFolder folder("lane-walk-saves");
    int tracks = 0;
    for (const auto& file : std::filesystem::directory_iterator(GRIDRACER_TRACKS_DIR)) {
        if (file.path().extension() != ".json") continue;
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path());
        // With exceptions turned off, broken text gives a discarded value, which the object check
        // below rejects.
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(in, nullptr, false);
        ASSERT_TRUE(document.is_object());
        // Fresh for each track, or a hook that ran earlier could hide one that didn't run this
        // time.
        LaneCheck check;
        const headless_game::Result result = headless_game::PlaySave(document, Checked(check));
        ASSERT_TRUE(result.built) << result.error;
        EXPECT_TRUE(check.seen);
        EXPECT_GT(check.points, 0u);
        ++tracks;
    }
    // A folder without saves would run no checks and pass; this makes it fail.
    EXPECT_GT(tracks, 0);
}

TEST(LaneWalkTracksTest, SeededGamesLayTheReferenceLanes) {
    TempDataFolder folder("lane-walk-games");
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{4, 1}, Size{6, 2}, Size{8, 1}, Size{8, 3}, Size{12, 2}, Size{20, 3}}) {
        // Six sizes, four seeds and both values of playerLike make 48 games; the trace names the
        // one that failed, as in "6x2 seed 3 player-like".
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            for (const bool playerLike : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " seed " << seed << (playerLike ? " player-like" : ""));
                LaneCheck check;
                headless_game::Options options = Checked(check);
                options.width = size.width;
                options.height = size.height;
                options.seed = seed;
                options.playerLike = playerLike;
                const headless_game::Result result = headless_game::Play(options);
                ASSERT_TRUE(result.built) << result.error;
                EXPECT_TRUE(check.seen);
                EXPECT_GT(check.points, 0u);
            }
        }
    }
}

}  // namespace
