#include "app/track_command.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "game/headless/track_document.h"
#include "tests/support/temp_data_folder.h"

namespace {

using nlohmann::ordered_json;

// A short track on a 6 x 6 grid: start gate at column 0 facing low x, three straights, the
// finish gate at column 5.
ordered_json Straight(const std::string& id) {
    track_document::Track track;
    track.width = 6;
    track.levels = 1;
    track.start = {{0, 2, 0}, 0};
    track.finish = {{5, 2, 0}, 1};
    track.pieces = {{0, {1, 2, 0}, 1}, {2, {2, 2, 0}, 1}, {0, {4, 2, 0}, 1}};
    return track_document::Document(track, id);
}

class TrackCommandTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<TempDataFolder>("track-command"); }
    void TearDown() override {
        engine::Log::SetQuiet(false);
        folder_.reset();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder_->path() / name).string();
        std::ofstream(path) << text;
        return path;
    }

    std::unique_ptr<TempDataFolder> folder_;
};

TEST_F(TrackCommandTest, RacesADocumentOrOneSaveOfACollection) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(track_command::RaceTrackFile(Write("one.json", Straight("a").dump()), ""), 0);
    const std::string panel = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(panel.rfind("1st\n", 0) == 0 || panel.rfind("2nd\n", 0) == 0) << panel;
    EXPECT_NE(panel.find("Total time "), std::string::npos) << panel;

    ordered_json collection = ordered_json::object();
    collection["a"] = Straight("a");
    collection["b"] = Straight("b");
    const std::string saves = Write("saves.json", collection.dump());
    testing::internal::CaptureStdout();
    EXPECT_EQ(track_command::RaceTrackFile(saves, "b"), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    // The settings file that keeps the collection under "saveTrack" works as well.
    ordered_json settings = ordered_json::object();
    settings["saveTrack"] = {{"string", collection.dump()}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(track_command::RaceTrackFile(Write("settings.json", settings.dump()), "a"), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

TEST_F(TrackCommandTest, WhatCannotBeOpenedEndsWithCodeTwoAndTheReason) {
    ordered_json noSize = Straight("a");
    noSize["data"].erase("sizexz");
    ordered_json two = ordered_json::object();
    two["a"] = Straight("a");
    two["b"] = Straight("b");
    struct Case {
        std::string text, id, reason;
    };
    const Case cases[] = {
        {noSize.dump(), "", "\"sizexz\" is missing or unusable"},
        {"not json", "", "holds no JSON object"},
        {two.dump(), "", "choose one with --id"},
        {two.dump(), "c", "holds no save c"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(track_command::RaceTrackFile(Write("bad.json", c.text), c.id), 2) << c.reason;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
    EXPECT_EQ(track_command::RaceTrackFile((folder_->path() / "missing.json").string(), ""), 2);
}

}  // namespace
