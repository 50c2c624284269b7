// Race records against the platform's own BinaryFormatter (Mono): the files our record store
// writes for a real race read back on the platform with every value equal, and a record
// whose files the platform wrote is listed and replayed by the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/headless/headless_replay.h"
#include "game/saves/record_command.h"
#include "game/saves/record_files.h"
#include "tests/codec/nrbf/interop_support.h"
#include "tests/support/recorded_race.h"
#include "tests/support/temp_data_folder.h"

namespace {

using namespace nrbf_interop;

struct StoreFile {
    const char* kind;
    fs::path path;
};

class RecordInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RecordedRace::Id(); }
    void SetUp() override {
        if (!Available()) {
            GTEST_FAIL() << "The interop tests need Mono: install mono-mcs, mono-runtime and libmono-corlib4.5-cil "
                            "(scripts/packages/nrbf.txt, run scripts/setup) and rebuild so that "
                         << kInteropExe << " is compiled.";
        }
        RecordedRace::CopyInto(folder_.path());
    }

    // The record's three files as the store wrote them.
    static std::vector<StoreFile> Files() {
        return {{"index", record_files::IndexPath()},
                {"info", *record_files::InfoPath(RecordedRace::Id())},
                {"list", *record_files::DataPath(RecordedRace::Id())}};
    }

    TempDataFolder folder_{"record-interop"};
    TempDir scratch_{"record-interop"};
};

TEST_F(RecordInterop, ThePlatformReadsTheStoresFilesWithEveryValueEqual) {
    for (const StoreFile& file : Files()) {
        SCOPED_TRACE(file.kind);
        const RunResult r = RunInterop(scratch_, {"dump", file.kind, file.path.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ours = DumpFile(file.kind, ReadBytes(file.path));
        ASSERT_EQ(ours.rfind("error", 0), std::string::npos) << ours;
        EXPECT_EQ(r.out, ours);
    }
}

TEST_F(RecordInterop, ARecordThePlatformWroteIsListedAndReplayed) {
    // Every file read by the platform and written again by it, in place of ours.
    for (const StoreFile& file : Files()) {
        const fs::path theirs = scratch_.path() / (std::string(file.kind) + ".bin");
        const RunResult r = RunInterop(scratch_, {"copy", file.kind, file.path.string(), theirs.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        fs::copy_file(theirs, file.path, fs::copy_options::overwrite_existing);
    }
    const std::vector<std::string> lines = record_command::ListLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(RecordedRace::Id() + "\t", 0), 0u) << lines[0];

    const headless_replay::Result replay = headless_replay::Play(RecordedRace::Id());
    ASSERT_TRUE(replay.played) << replay.error;
    ASSERT_GE(replay.results.size(), 2u);
    EXPECT_EQ(replay.results[1], RecordedRace::Race().results.at(0));
}

}  // namespace
