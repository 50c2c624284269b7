// The app can be killed at any moment, also in the middle of writing its settings. The file
// must then still parse and hold exactly the values of one completed save.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "tests/engine/services/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// Large enough that a kill often lands inside a write.
std::string Payload(int n) {
    return std::to_string(n) + ":" + std::string(200'000, static_cast<char>('a' + n % 26)) + ":" +
           std::to_string(n * 7);
}

// The child alternates two writes; after step k the store holds n = (k + 1) / 2 and, from
// step 2 on, s = Payload(k / 2). Each completed step is reported through the pipe.
[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    SettingsStore store(file);
    for (int step = 1;; ++step) {
        if (step % 2 == 1) {
            store.SetInt("n", (step + 1) / 2);
        } else {
            store.SetString("s", Payload(step / 2));
        }
        if (::write(reportFd, &step, sizeof step) != sizeof step) ::_exit(2);
    }
}

// Which step the stored values belong to, or -1 when they match no step.
int StepOf(const SettingsStore& store) {
    if (!store.HasKey("n")) return store.HasKey("s") ? -1 : 0;
    int n = store.GetInt("n", -1);
    if (n < 1) return -1;
    if (!store.HasKey("s")) return n == 1 ? 1 : -1;
    std::string s = store.GetString("s");
    if (s == Payload(n)) return 2 * n;
    if (s == Payload(n - 1)) return 2 * n - 1;
    return -1;
}

TEST(SettingsStoreCrashTest, KilledWriterLeavesOneCompleteSave) {
    TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 50'000);

    int roundsWithWrites = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::path roundFolder = folder.path / std::to_string(round);
        fs::create_directory(roundFolder);
        fs::path file = roundFolder / "settings.json";

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(file, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        int lastReported = 0;
        for (int step; ::read(fds[0], &step, sizeof step) == sizeof step;) lastReported = step;
        ::close(fds[0]);
        if (lastReported > 0) ++roundsWithWrites;

        engine::LogCapture log;
        SettingsStore reopened(file);
        EXPECT_FALSE(log.Contains("kept it as")) << "the file did not parse after the kill";
        // A write cut short leaves its temporary file; the next start removes it.
        for (const auto& entry : fs::directory_iterator(roundFolder)) {
            EXPECT_NE(entry.path().filename().string().rfind("settings.json.tmp-", 0), 0u) << entry.path();
        }
        int step = StepOf(reopened);
        // The write in flight may have completed its rename before the kill.
        EXPECT_TRUE(step == lastReported || step == lastReported + 1)
            << "file holds step " << step << ", last completed step " << lastReported;
    }
    // Without writes the rounds above prove nothing.
    EXPECT_GT(roundsWithWrites, 5);
}

}  // namespace
