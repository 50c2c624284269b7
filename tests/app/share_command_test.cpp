#include "app/share_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/track_command.h"
#include "engine/services/log.h"
#include "game/headless/track_document.h"
#include "tests/support/temp_data_folder.h"

namespace {

using nlohmann::ordered_json;

// A track with turns on an 8 x 8 grid of two levels.
ordered_json Winding() {
    track_document::Track track;
    track.width = 8;
    track.levels = 2;
    track.playerId = 1;
    track.start = {{0, 2, 0}, 0};
    track.finish = {{7, 5, 0}, 1};
    // Joined connector on connector from gate to gate: left, right, left, right.
    track.pieces = {{0, {1, 2, 0}, 1}, {2, {2, 2, 0}, 1}, {3, {4, 2, 0}, 1}, {0, {4, 3, 0}, 0}, {1, {4, 4, 0}, 0}, {0, {5, 4, 0}, 1},
                    {3, {6, 4, 0}, 1}, {1, {6, 5, 0}, 0}};
    return track_document::Document(track, "save-01012026000000");
}

std::string Written(const std::filesystem::path& folder, const ordered_json& document) {
    const std::string path = (folder / "save.json").string();
    std::ofstream(path) << document.dump();
    return path;
}

class ShareCommandTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Log::SetQuiet(false); }
};

}  // namespace

TEST_F(ShareCommandTest, ATrackSharedFromOneFolderRacesTheSameInAnother) {
    std::string code, original;
    {
        TempDataFolder sender("share-from");
        const std::string file = Written(sender.path(), Winding());
        testing::internal::CaptureStdout();
        ASSERT_EQ(share_command::PrintCode(file, ""), 0);
        code = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(code.empty());
        code.pop_back();
        testing::internal::CaptureStdout();
        ASSERT_EQ(track_command::RaceTrackFile(file, ""), 0);
        original = testing::internal::GetCapturedStdout();
    }
    TempDataFolder receiver("share-to");
    testing::internal::CaptureStdout();
    EXPECT_EQ(share_command::RaceCode(code), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), original);
}

TEST_F(ShareCommandTest, RefusedCodesAndTracksWithoutACodeEndWithCodeTwo) {
    TempDataFolder folder("share-refused");
    testing::internal::CaptureStderr();
    EXPECT_EQ(share_command::RaceCode("ARPjYmIQYWJkZmLiEWZmMd"), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("This track code is cut short"), std::string::npos);

    ordered_json noFinish = Winding();
    ordered_json track = ordered_json::object();
    for (const auto& [key, entry] : noFinish["track"].items()) {
        if (entry["id"] != 12) track[std::to_string(track.size())] = entry;
    }
    noFinish["track"] = track;
    testing::internal::CaptureStderr();
    EXPECT_EQ(share_command::PrintCode(Written(folder.path(), noFinish), ""), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("needs one start gate and one finish gate"), std::string::npos);
}
