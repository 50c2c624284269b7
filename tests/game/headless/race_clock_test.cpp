#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/headless/frame_clock.h"
#include "game/headless/headless_game.h"
#include "game/headless/headless_replay.h"
#include "game/saves/record_command.h"
#include "tests/support/temp_data_folder.h"

namespace {

TEST(FrameClockTest, ReadsOneTimeOrARangeAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool good;
        float low, high;
    };
    const Case cases[] = {
        {"0.02", true, 0.02f, 0.02f},      {"0.005-0.05", true, 0.005f, 0.05f}, {"0.01-0.01", true, 0.01f, 0.01f},
        {"", false, 0, 0},                 {"-0.02", false, 0, 0},              {"0", false, 0, 0},
        {"0.05-0.005", false, 0, 0},       {"0.01-", false, 0, 0},              {"abc", false, 0, 0},
        {"0.01-0.02-0.03", false, 0, 0},   {"inf", false, 0, 0},                {"0.02s", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<FrameClock> clock = FrameClock::Parse(c.text, 7);
        ASSERT_EQ(clock.has_value(), c.good);
        if (!clock) continue;
        for (int i = 0; i < 200; ++i) {
            const float t = clock->Next();
            EXPECT_GE(t, c.low);
            EXPECT_LE(t, c.high);
        }
        EXPECT_EQ(clock->frames(), 200);
    }
}

TEST(FrameClockTest, ASeedDrawsTheSameTimesEveryTimeAndAnotherSeedOthers) {
    FrameClock a(0.005f, 0.05f, 3), b(0.005f, 0.05f, 3), c(0.005f, 0.05f, 4);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const float t = a.Next();
        EXPECT_EQ(t, b.Next());
        differs = differs || t != c.Next();
    }
    EXPECT_TRUE(differs);
}

nlohmann::ordered_json SavedTrack(const std::string& name) {
    std::ifstream in(std::string(GRIDRACER_TRACKS_DIR) + "/" + name + ".json");
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

class RaceClockTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<TempDataFolder>("race-clock"); }
    void TearDown() override { folder_.reset(); }
    std::unique_ptr<TempDataFolder> folder_;
};

// The whole game, from opening the save to the results, stepped as windows at 30, 60 and 144
// frames a second and as one whose frames stutter between 5 and 50 ms: the cars drive in the
// physics step only, so the results panel and where the cars stop are the same to the bit.
TEST_F(RaceClockTest, ATrackRacesTheSameAtEveryFrameRate) {
    for (const char* name : {"winding-three-levels", "boosted-curves-three-levels", "crest-after-long-curve"}) {
        SCOPED_TRACE(name);
        const nlohmann::ordered_json document = SavedTrack(name);
        ASSERT_TRUE(document.is_object());
        headless_game::Result first;
        for (const char* times : {"0.0333333", "0.0166667", "0.0069444", "0.005-0.05"}) {
            SCOPED_TRACE(times);
            headless_game::Options options;
            options.clock = std::make_shared<FrameClock>(*FrameClock::Parse(times, 11));
            const headless_game::Result result = headless_game::PlaySave(document, options);
            ASSERT_TRUE(result.built) << result.error;
            ASSERT_TRUE(result.bothFinished());
            if (first.results.empty()) {
                first = result;
                continue;
            }
            EXPECT_EQ(result.results, first.results);
            EXPECT_EQ(result.carsAtEnd, first.carsAtEnd);
        }
    }
}

// The two screens of a room race one track, each with its own player's car: what either car
// does must not depend on which of them is the player's (the results panel opening when the
// player's car arrives once stopped the boost chain, and the other car kept its boost).
TEST_F(RaceClockTest, TheCarsRaceAlikeWhicheverIsThePlayers) {
    // The first: car 1 arrives 0.8 s before car 0 with a chain running that ends 0.5 s later.
    for (const char* name : {"boost-runs-out-after-the-first-arrival", "boosted-curves-three-levels", "boosted-u-turn-over-slope",
                             "winding-three-levels"}) {
        SCOPED_TRACE(name);
        std::array<std::array<std::string, 2>, 2> lines;
        for (int player = 0; player < 2; ++player) {
            nlohmann::ordered_json document = SavedTrack(name);
            ASSERT_TRUE(document.is_object());
            document["data"]["playerid"] = player;
            const headless_game::Result result = headless_game::PlaySave(document, headless_game::Options{});
            ASSERT_TRUE(result.bothFinished()) << result.error;
            EXPECT_EQ(result.playerId, player);
            lines[static_cast<std::size_t>(player)] = result.carLines;
        }
        EXPECT_EQ(lines[0], lines[1]);
    }
}

// A recorded race replayed shows the figures the race showed: the race ran in a window's
// frames of 1/60 s, the replay in frames of one physics step; the replay's track comes from
// the record's files, the race's from the build screen, and both start in a world made anew.
TEST_F(RaceClockTest, AReplayShowsTheFiguresOfItsRace) {
    // Games whose replays once differed: a stack beside a start slot taken while the track was
    // built (8x3 seed 14), the boost chain's end and the results' samples in another order in
    // the two scenes (10x1 seed 1, 10x2 seed 5), and two plain ones.
    struct Game {
        int width, height;
        std::uint32_t seed;
    };
    for (const Game game : {Game{8, 3, 14}, Game{10, 1, 1}, Game{10, 2, 5}, Game{12, 2, 1}, Game{12, 2, 2}}) {
        SCOPED_TRACE(std::to_string(game.width) + "x" + std::to_string(game.height) + " seed " + std::to_string(game.seed));
        headless_game::Options options;
        options.width = game.width;
        options.height = game.height;
        options.seed = game.seed;
        options.raceFrame = 1.0f / 60.0f;
        std::optional<std::string> id;
        options.afterRace = [&id](engine::Engine&) { id = record_command::RecordFinishedRace(); };
        const headless_game::Result race = headless_game::Play(options);
        ASSERT_FALSE(race.results.empty()) << race.error;
        ASSERT_TRUE(id.has_value());
        const headless_replay::Result replay = headless_replay::Play(*id);
        ASSERT_TRUE(replay.played) << replay.error;
        // The results card shows a heading and puts the time first; the figures are the same.
        std::vector<std::string> shown = replay.results;
        std::vector<std::string> raced = race.results;
        std::sort(shown.begin(), shown.end());
        shown.erase(std::remove(shown.begin(), shown.end(), "Results"), shown.end());
        for (std::string& line : shown) {
            if (line.rfind("Time ", 0) == 0) line = "Total time " + line.substr(5);
        }
        std::sort(shown.begin(), shown.end());
        std::sort(raced.begin(), raced.end());
        EXPECT_EQ(shown, raced);
    }
}

}  // namespace
