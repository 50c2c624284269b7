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
#include "tests/game/cloud/many_saves.h"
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

    // `environment` ("NAME=value ...") overrides the emulator addresses.
    static Outcome Run(const std::filesystem::path& folder, const std::string& arguments, const std::string& environment = {}) {
        const std::string command = "GRIDRACER_DATA_DIR='" + folder.string() + "' FIREBASE_AUTH_EMULATOR_HOST=" +
                                    EmulatorEnvironment::AuthHost() + " FIRESTORE_EMULATOR_HOST=" +
                                    EmulatorEnvironment::FirestoreHost() + " " + environment + " " GRIDRACER_BINARY " " + arguments +
                                    " 2>/dev/null";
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

    static void StoreSaves(const std::filesystem::path& folder, const std::string& saves) {
        engine::SettingsStore store(folder / "settings.json");
        store.SetString("saveTrack", saves);
        ASSERT_TRUE(store.Save());
    }

    // A guest signed in on the first folder, and the same account on the second; its user id.
    std::string SignInBoth() {
        Configure(first.Path());
        Configure(second.Path());
        const Outcome signIn = Run(first.Path(), "--cloud sign-in-guest");
        EXPECT_EQ(signIn.output.rfind("ok signed-in guest ", 0), 0u) << signIn.output;
        std::filesystem::copy_file(first.Path() / net::AuthClient::kSessionFile, second.Path() / net::AuthClient::kSessionFile);
        return signIn.output.size() > 20 ? signIn.output.substr(19, signIn.output.size() - 20) : std::string();
    }

    // Writes the account's cloud copy past the security rules, as an older device or a test would.
    static void WriteCloudText(const std::string& userId, const std::string& text) {
        const std::string url = "http://" + EmulatorEnvironment::FirestoreHost() + "/v1/projects/" + cloudtest::kProject +
                                "/databases/(default)/documents/users/" + userId + "/Documents/saveTrack";
        ASSERT_EQ(cloudtest::HttpCall("PATCH", url, nlohmann::json{{"fields", {{"text", {{"stringValue", text}}}}}}.dump(),
                                      {"Content-Type: application/json", "Authorization: Bearer owner"}),
                  200);
    }

    static std::string FirstLine(const Outcome& outcome) { return outcome.output.substr(0, outcome.output.find('\n')); }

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
    // Its one track is not replaced without --force.
    const Outcome refusedDownload = Run(second.Path(), "--cloud download");
    EXPECT_EQ(FirstLine(refusedDownload), "error would-replace 1");
    EXPECT_EQ(refusedDownload.output.find("\n  the cloud copy holds 2 tracks from "), FirstLine(refusedDownload).size())
        << refusedDownload.output;
    EXPECT_EQ(refusedDownload.status, 1);
    EXPECT_EQ(nlohmann::json::parse(StoredSaves(second.Path())).size(), 1u);
    const Outcome download = Run(second.Path(), "--cloud download --force");
    EXPECT_EQ(download.output, "ok downloaded 2 saves\n");
    EXPECT_EQ(download.status, 0);
    nlohmann::json expected = nlohmann::json::parse(saves);
    for (auto& [id, save] : expected.items()) save.erase("img");
    EXPECT_EQ(nlohmann::json::parse(StoredSaves(second.Path())), expected);

    EXPECT_EQ(Run(second.Path(), "--cloud sign-out").output, "ok signed-out\n");
    EXPECT_EQ(Run(second.Path(), "--cloud status").output, "ok signed-out\n");
    EXPECT_EQ(Run(second.Path(), "--cloud download").output, "error not-signed-in\n");
}

TEST_F(CloudCommandTest, FiveHundredLargeTracksUploadAndDownloadIntoASecondFolderWhole) {
    SignInBoth();
    const std::string saves = ManySaves(500, 300);
    StoreSaves(first.Path(), saves);
    EXPECT_EQ(Run(first.Path(), "--cloud upload").output, "ok uploaded 500 saves\n");
    EXPECT_EQ(Run(second.Path(), "--cloud download").output, "ok downloaded 500 saves\n");
    const nlohmann::json expected = nlohmann::json::parse(saves);
    const nlohmann::json downloaded = nlohmann::json::parse(StoredSaves(second.Path()));
    ASSERT_EQ(downloaded.size(), 500u);
    for (const auto& [id, save] : expected.items()) {
        ASSERT_TRUE(downloaded.contains(id)) << id;
        EXPECT_EQ(downloaded[id], save) << id;
    }
}

TEST_F(CloudCommandTest, EmptyCopiesAndReplacedTracksAreRefusedUnlessForced) {
    const std::string userId = SignInBoth();
    // No tracks: nothing to upload, so no empty copy wipes the other device.
    StoreSaves(first.Path(), "{}");
    EXPECT_EQ(Run(first.Path(), "--cloud upload").output, "error no-saves\n");
    EXPECT_EQ(FirstLine(Run(second.Path(), "--cloud download")), "error save-empty");

    // A copy with no tracks is refused, even forced, and the device keeps its tracks.
    StoreSaves(second.Path(), R"({"s3":{"id":"s3","time":"01/01/2026 10:00:00"}})");
    WriteCloudText(userId, "{}");
    EXPECT_EQ(Run(second.Path(), "--cloud download --force").output, "error cloud-empty\n  the cloud copy is empty\n");
    EXPECT_EQ(nlohmann::json::parse(StoredSaves(second.Path())).size(), 1u);

    // An upload over two tracks this device lacks names them and replaces them only when forced.
    WriteCloudText(userId, R"({"s1":{"id":"s1","time":"01/02/2026 10:00:00"},"s2":{"id":"s2","time":"01/03/2026 10:00:00"},)"
                           R"("s3":{"id":"s3","time":"01/01/2026 10:00:00"}})");
    const Outcome refused = Run(second.Path(), "--cloud upload");
    EXPECT_EQ(refused.output, "error would-replace 2\n  the cloud copy holds 2 tracks that are not on this device; --force replaces them\n");
    EXPECT_EQ(Run(second.Path(), "--cloud upload --force").output, "ok uploaded 1 saves\n");
    EXPECT_EQ(Run(second.Path(), "--cloud upload").output, "ok uploaded 1 saves\n");
}

TEST_F(CloudCommandTest, ASecondGuestSignInIsRefusedAndKeepsTheAccount) {
    const std::string userId = SignInBoth();
    const Outcome again = Run(first.Path(), "--cloud sign-in-guest");
    EXPECT_EQ(FirstLine(again), "error already-signed-in");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(Run(first.Path(), "--cloud status").output, "ok signed-in guest " + userId + "\n");
}

TEST_F(CloudCommandTest, FailuresSayNetworkOrSessionExpiredWithADetailLine) {
    const std::string userId = SignInBoth();
    StoreSaves(first.Path(), R"({"s1":{"id":"s1","time":"01/02/2026 10:00:00"}})");
    const std::string stopped = "127.0.0.1:" + std::to_string(cloudtest::FreePort());
    struct Case {
        const char* what;
        std::string environment;
        std::string arguments;
    };
    const Case cases[] = {
        {"cloud service stopped", "FIRESTORE_EMULATOR_HOST=" + stopped, "--cloud upload"},
        {"cloud service stopped", "FIRESTORE_EMULATOR_HOST=" + stopped, "--cloud download"},
        {"sign-in service stopped", "FIREBASE_AUTH_EMULATOR_HOST=" + stopped, "--cloud upload"},
        // An address no packet comes back from.
        {"unreachable host", "FIRESTORE_EMULATOR_HOST=192.0.2.1:8080", "--cloud download"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome failed = Run(first.Path(), c.arguments, c.environment);
        EXPECT_EQ(FirstLine(failed), "error network") << failed.output;
        EXPECT_EQ(failed.output.find("\n  "), FirstLine(failed).size()) << failed.output;
        EXPECT_EQ(failed.status, 1);
    }
    cloudtest::TempFolder third{"gridracer-cloud-cli"};
    Configure(third.Path());
    EXPECT_EQ(FirstLine(Run(third.Path(), "--cloud sign-in-guest", "FIREBASE_AUTH_EMULATOR_HOST=" + stopped)), "error network");
    EXPECT_EQ(Run(third.Path(), "--cloud status").output, "ok signed-out\n");

    // The account disabled: its refresh token is refused, and nothing says signed in afterwards.
    ASSERT_EQ(cloudtest::HttpCall("POST",
                                  "http://" + EmulatorEnvironment::AuthHost() + "/identitytoolkit.googleapis.com/v1/projects/" +
                                      cloudtest::kProject + "/accounts:update",
                                  nlohmann::json{{"localId", userId}, {"disableUser", true}}.dump(),
                                  {"Content-Type: application/json", "Authorization: Bearer owner"}),
              200);
    const Outcome expired = Run(first.Path(), "--cloud upload");
    EXPECT_EQ(expired.output, "error session-expired\n  sign in again\n");
    EXPECT_EQ(Run(first.Path(), "--cloud status").output, "ok signed-out\n");
    EXPECT_EQ(Run(first.Path(), "--cloud download").output, "error not-signed-in\n");
}

TEST_F(CloudCommandTest, HelpListsEveryErrorCode) {
    const Outcome help = Run(first.Path(), "--help");
    for (const char* code : {"not-configured", "not-signed-in", "already-signed-in", "network", "sign-in-failed", "session-expired",
                             "no-saves", "unreadable-saves", "would-replace N", "save-empty", "cloud-empty", "too-large",
                             "upload-failed", "download-failed", "not-stored", "timeout"}) {
        EXPECT_NE(help.output.find("\n  " + std::string(code) + " "), std::string::npos) << code;
    }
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
