// A record writer killed at random points never leaves an index that names a missing record,
// nor a record file that fails to read.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "codec/nrbf/record_classes.h"
#include "game/saves/record_files.h"
#include "tests/support/temp_data_folder.h"

namespace fs = std::filesystem;
namespace nrbf = codec::nrbf;

namespace {

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Starts the writer in its own process, lets it run for `micros`, and kills it.
void RunAndKill(int micros) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(RECORD_WRITER, RECORD_WRITER, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::usleep(static_cast<useconds_t>(micros));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Killed, or (for a very late kill) still writing: never an exit of its own.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
}

TEST(RecordKill, AWriterKilledAtRandomLeavesOnlyWholeFilesAndAnIndexOfWholeRecords) {
    TempDataFolder folder("recordkill");
    std::mt19937 random(20261224u);
    std::uniform_int_distribution<int> when(0, 40000);
    std::size_t named = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunAndKill(when(random));

        if (fs::exists(record_files::IndexPath())) {
            const auto index = nrbf::ReadGameAdapterData(Bytes(record_files::IndexPath()));
            ASSERT_TRUE(index.ok()) << index.error().reason;
            named = index->saverecordid.size();
            for (const std::string& id : index->saverecordid) {
                ASSERT_TRUE(fs::exists(*record_files::InfoPath(id))) << id;
                ASSERT_TRUE(fs::exists(*record_files::DataPath(id))) << id;
            }
        }
        // Every record file there is whole, named in the index or not.
        if (!fs::exists(record_files::DataFolder())) continue;
        for (const auto& entry : fs::directory_iterator(record_files::DataFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp-") != std::string::npos) continue;
            if (entry.path().extension() == ".info") {
                const auto info = nrbf::ReadGamePlayData(Bytes(entry.path()));
                ASSERT_TRUE(info.ok()) << name << ": " << info.error().reason;
                EXPECT_EQ(info->v0x.size(), 600u) << name;
            } else {
                const auto list = nrbf::ReadGameObjectDataList(Bytes(entry.path()));
                ASSERT_TRUE(list.ok()) << name << ": " << list.error().reason;
                EXPECT_EQ(list->Objects().size(), 40u) << name;
            }
        }
        record_files::RemoveLeftovers();
    }
    // The runs did get records written, not only killed at their start.
    EXPECT_GT(named, 0u);
}

}  // namespace
