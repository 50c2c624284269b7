// The command line's record commands: what goes with what, and the exit codes for bad ids and
// missing records.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/record_commands.h"
#include "game/saves/record_command.h"
#include "game/saves/record_files.h"
#include "game/saves/save_system.h"
#include "tests/support/temp_data_folder.h"

namespace {

using record_commands::CheckRequest;
using record_commands::Request;

Request Make(bool record, std::optional<std::string> replayId, bool list) {
    Request request;
    request.record = record;
    request.replayId = std::move(replayId);
    request.list = list;
    return request;
}

TEST(RecordCommands, TheRecordArgumentsGoWithTheRightOthers) {
    const std::string id = "record120012242026";
    struct Case {
        Request request;
        bool headless, framesOnly, save;
        bool accepted;
    };
    const Case cases[] = {
        {Make(false, std::nullopt, false), false, false, false, true},
        {Make(true, std::nullopt, false), true, false, false, true},
        {Make(true, std::nullopt, false), true, false, true, true},
        {Make(true, std::nullopt, false), false, false, false, false},
        {Make(true, std::nullopt, false), true, true, false, false},
        {Make(false, id, false), true, false, false, true},
        {Make(false, id, false), false, false, false, false},
        {Make(false, id, false), true, false, true, false},
        {Make(false, std::nullopt, true), false, false, false, true},
        {Make(false, std::nullopt, true), true, false, false, false},
        {Make(true, std::nullopt, true), true, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckRequest(c.request, c.headless, c.framesOnly, c.save).empty(), c.accepted)
            << c.request.record << " " << c.request.replayId.value_or("-") << " " << c.request.list << " " << c.headless;
    }
}

TEST(RecordCommands, BadIdsAndMissingRecordsExitWithTwo) {
    TempDataFolder folder("record-commands");
    EXPECT_EQ(record_commands::Replay("../settings"), 2);
    EXPECT_EQ(record_commands::Replay("record a"), 2);
    EXPECT_EQ(record_commands::Replay("record000001012026"), 2);
    EXPECT_EQ(record_commands::ListRecords(), 0);
}

TEST(RecordCommands, ARecordThatDoesNotReadIsSkippedByTheListAndRefusedByTheReplay) {
    TempDataFolder folder("record-commands");
    codec::nrbf::GamePlayData info;
    info.daytime = "12/22/2026 20:10";
    info.sizexz = 4;
    info.sizey = 1;
    const std::vector<GameObjectData> objects = {{11, {0.1f, 0.0f, 0.2f, 0.0f, 90.0f, 0.0f}}};
    ASSERT_TRUE(SaveSystem::WriteRecord("good", info, objects, {"good"}));
    ASSERT_TRUE(SaveSystem::WriteRecord("torn", info, objects, {"good", "torn"}));
    std::filesystem::resize_file(*record_files::InfoPath("torn"), 40);

    const std::vector<std::string> lines = record_command::ListLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("good\t", 0), 0u);

    testing::internal::CaptureStderr();
    EXPECT_EQ(record_commands::Replay("torn"), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("gridracer: record torn: This record cannot be played: its game data cannot be read (file ends inside"),
              std::string::npos)
        << said;
}

}  // namespace
