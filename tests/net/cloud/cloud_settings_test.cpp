#include "net/cloud/cloud_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/services/log.h"
#include "net/cloud/cloud_json.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

const char* const kVariables[] = {"GRIDRACER_FIREBASE_PROJECT", "GRIDRACER_FIREBASE_API_KEY",
                                  "GRIDRACER_GOOGLE_WEB_CLIENT_ID", "GRIDRACER_AUTH_EMULATOR_HOST",
                                  "GRIDRACER_FIRESTORE_EMULATOR_HOST"};

class CloudSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) ::unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : kVariables) ::unsetenv(name);
    }
    cloudtest::TempFolder folder;
};

TEST_F(CloudSettingsTest, ProductionAddressesWhenNothingIsSet) {
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    EXPECT_EQ(settings.projectId, "");
    EXPECT_EQ(settings.apiKey, "");
    EXPECT_EQ(settings.IdentityToolkitBase(), "https://identitytoolkit.googleapis.com/v1");
    EXPECT_EQ(settings.SecureTokenBase(), "https://securetoken.googleapis.com/v1");
    EXPECT_EQ(settings.FirestoreBase(), "https://firestore.googleapis.com");
}

TEST_F(CloudSettingsTest, FileIsReadAndEnvironmentOverridesIt) {
    std::ofstream(folder.Path() / net::kCloudSettingsFile)
        << R"({"projectId":"from-file","apiKey":"file-key","googleWebClientId":"client.apps","authHost":"127.0.0.1:9099"})";
    ::setenv("GRIDRACER_FIREBASE_PROJECT", "from-env", 1);
    ::setenv("GRIDRACER_FIRESTORE_EMULATOR_HOST", "http://127.0.0.1:8080/", 1);
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    EXPECT_EQ(settings.projectId, "from-env");
    EXPECT_EQ(settings.apiKey, "file-key");
    EXPECT_EQ(settings.googleWebClientId, "client.apps");
    EXPECT_EQ(settings.IdentityToolkitBase(), "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1");
    EXPECT_EQ(settings.SecureTokenBase(), "http://127.0.0.1:9099/securetoken.googleapis.com/v1");
    EXPECT_EQ(settings.FirestoreBase(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.DatabaseName(), "projects/from-env/databases/(default)");
}

TEST_F(CloudSettingsTest, BrokenFileIsIgnored) {
    std::ofstream(folder.Path() / net::kCloudSettingsFile) << "[1, 2";
    ::setenv("GRIDRACER_FIREBASE_API_KEY", "env-key", 1);
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    EXPECT_EQ(settings.apiKey, "env-key");
    EXPECT_EQ(settings.projectId, "");
}

TEST_F(CloudSettingsTest, FileNestedDeeperThanTheBoundIsIgnored) {
    std::ofstream(folder.Path() / net::kCloudSettingsFile)
        << R"({"projectId":"deep","x":)" << std::string(net::kMaxDocumentDepth, '[') << std::string(net::kMaxDocumentDepth, ']') << "}";
    engine::LogCapture log;
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    EXPECT_EQ(settings.projectId, "");
    EXPECT_TRUE(log.Contains("is nested deeper than 16 levels; ignored"));
}

}  // namespace
