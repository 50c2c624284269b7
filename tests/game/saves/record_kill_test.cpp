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

#include <poll.h>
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

// Starts the writer in its own process and kills it `micros` after its start or, with
// afterARecord, after it has told (a byte on its output) that a whole record is saved, so the
// kill lands among later records however slowly this machine writes.
void RunAndKill(int micros, bool afterARecord) {
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(told[1], STDOUT_FILENO);
        ::close(told[0]);
        ::close(told[1]);
        ::execl(RECORD_WRITER, RECORD_WRITER, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(told[1]);
    bool saved = false;
    if (afterARecord) {
        // The minute is only a safety net for a writer that hangs.
        pollfd wait{told[0], POLLIN, 0};
        char byte = 0;
        saved = ::poll(&wait, 1, 60000) == 1 && ::read(told[0], &byte, 1) == 1;
    }
    if (!afterARecord || saved) ::usleep(static_cast<useconds_t>(micros));
    ::kill(pid, SIGKILL);
    int status = 0;
    const pid_t waited = ::waitpid(pid, &status, 0);
    ::close(told[0]);
    ASSERT_EQ(waited, pid);
    ASSERT_TRUE(!afterARecord || saved) << "the writer saved no record within a minute";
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
        // Every other run is killed only once a record stands, so that kills land both in the
        // first record and among later ones with their deletes.
        RunAndKill(when(random), run % 2 == 1);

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
    // The index the runs left names records.
    EXPECT_GT(named, 0u);
}

}  // namespace
