#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/settings_store.h"
#include "net/cloud/auth_client.h"
#include "net/cloud/cloud_settings.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

using cloudtest::EmulatorEnvironment;

[[maybe_unused]] testing::Environment* const kEmulators =
    testing::AddGlobalTestEnvironment(new EmulatorEnvironment(/*auth=*/true, /*firestore=*/true));

struct Outcome {
    int status = -1;
    std::string output;
};

// The game's own command line on one data folder, pointed at the emulators by the variables
// the Firebase tools use.
class CloudCommandTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EmulatorEnvironment::Ready()) << EmulatorEnvironment::Error(); }

    static void Configure(const std::filesystem::path& folder) {
        std::ofstream(folder / net::kCloudSettingsFile)
            << nlohmann::json{{"projectId", cloudtest::kProject}, {"apiKey", "test-api-key"}}.dump();
    }

    static Outcome Run(const std::filesystem::path& folder, const std::string& arguments) {
        const std::string command = "GRIDRACER_DATA_DIR='" + folder.string() + "' FIREBASE_AUTH_EMULATOR_HOST=" +
                                    EmulatorEnvironment::AuthHost() + " FIRESTORE_EMULATOR_HOST=" +
                                    EmulatorEnvironment::FirestoreHost() + " " GRIDRACER_BINARY " " + arguments + " 2>/dev/null";
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return outcome;
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
        const int status = ::pclose(pipe);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    static std::string StoredSaves(const std::filesystem::path& folder) {
        engine::SettingsStore store(folder / "settings.json");
        return store.GetString("saveTrack");
    }

    cloudtest::TempFolder first{"gridracer-cloud-cli"};
    cloudtest::TempFolder second{"gridracer-cloud-cli"};
};

TEST_F(CloudCommandTest, GuestUploadsAndASecondFolderOfTheSameAccountDownloads) {
    Configure(first.Path());
    EXPECT_EQ(Run(first.Path(), "--cloud status").output, "ok signed-out\n");
    const Outcome refused = Run(first.Path(), "--cloud upload");
    EXPECT_EQ(refused.output, "error not-signed-in\n");
    EXPECT_EQ(refused.status, 1);

    const Outcome signIn = Run(first.Path(), "--cloud sign-in-guest");
    ASSERT_EQ(signIn.status, 0) << signIn.output;
    ASSERT_EQ(signIn.output.rfind("ok signed-in guest ", 0), 0u) << signIn.output;
    const std::string userId = signIn.output.substr(19, signIn.output.size() - 20);
    // Survives the end of the process.
    EXPECT_EQ(Run(first.Path(), "--cloud status").output, "ok signed-in guest " + userId + "\n");
    EXPECT_EQ(Run(first.Path(), "--cloud upload").output, "error no-saves\n");

    // Two tracks built and saved by the headless game (seeds whose games build one).
    ASSERT_EQ(Run(first.Path(), "--headless --save --seed 3").status, 0);
    ASSERT_EQ(Run(first.Path(), "--headless --save --seed 6").status, 0);
    const std::string saves = StoredSaves(first.Path());
    ASSERT_EQ(nlohmann::json::parse(saves).size(), 2u);
    const Outcome upload = Run(first.Path(), "--cloud upload");
    EXPECT_EQ(upload.output, "ok uploaded 2 saves\n");
    EXPECT_EQ(upload.status, 0);

    // The second folder: the same account, its own saves replaced by the download.
    Configure(second.Path());
    std::filesystem::copy_file(first.Path() / net::AuthClient::kSessionFile, second.Path() / net::AuthClient::kSessionFile);
    ASSERT_EQ(Run(second.Path(), "--headless --save --seed 5").status, 0);
    const Outcome download = Run(second.Path(), "--cloud download");
    EXPECT_EQ(download.output, "ok downloaded 2 saves\n");
    EXPECT_EQ(download.status, 0);
    nlohmann::json expected = nlohmann::json::parse(saves);
    for (auto& [id, save] : expected.items()) save.erase("img");
    EXPECT_EQ(nlohmann::json::parse(StoredSaves(second.Path())), expected);

    EXPECT_EQ(Run(second.Path(), "--cloud sign-out").output, "ok signed-out\n");
    EXPECT_EQ(Run(second.Path(), "--cloud status").output, "ok signed-out\n");
    EXPECT_EQ(Run(second.Path(), "--cloud download").output, "error not-signed-in\n");
}

TEST_F(CloudCommandTest, NoProjectAndUnknownActionsAreReported) {
    if (net::BuiltInCloudSettings().Configured()) GTEST_SKIP() << "this build carries a cloud project";
    const Outcome none = Run(first.Path(), "--cloud status");
    EXPECT_EQ(none.output, "error not-configured\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(Run(first.Path(), "--cloud fly").status, 2);
    EXPECT_EQ(Run(first.Path(), "--cloud").status, 2);
}

}  // namespace
