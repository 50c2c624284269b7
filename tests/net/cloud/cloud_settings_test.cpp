#include "net/cloud/cloud_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/services/log.h"
#include "net/cloud/cloud_json.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

const char* const kVariables[] = {"FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST"};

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

TEST_F(CloudSettingsTest, BuiltInValuesAndProductionAddressesWhenNothingIsSet) {
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    const net::CloudSettings builtIn = net::BuiltInCloudSettings();
    EXPECT_EQ(settings.projectId, builtIn.projectId);
    EXPECT_EQ(settings.apiKey, builtIn.apiKey);
    EXPECT_EQ(settings.googleDesktopClientId, builtIn.googleDesktopClientId);
    EXPECT_EQ(settings.googleAuthEndpoint, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(settings.googleTokenEndpoint, "https://oauth2.googleapis.com/token");
    EXPECT_EQ(settings.IdentityToolkitBase(), "https://identitytoolkit.googleapis.com/v1");
    EXPECT_EQ(settings.SecureTokenBase(), "https://securetoken.googleapis.com/v1");
    EXPECT_EQ(settings.FirestoreBase(), "https://firestore.googleapis.com");
}

TEST_F(CloudSettingsTest, FileOverridesTheBuildAndTheEnvironmentNamesTheEmulators) {
    std::ofstream(folder.Path() / net::kCloudSettingsFile)
        << R"({"projectId":"from-file","apiKey":"file-key","googleWebClientId":"client.apps",)"
        << R"("googleDesktopClientId":"desktop.apps","googleDesktopClientSecret":"shh",)"
        << R"("googleTokenEndpoint":"http://127.0.0.1:7000/token","authHost":"127.0.0.1:1","firestoreHost":"127.0.0.1:2"})";
    ::setenv("FIREBASE_AUTH_EMULATOR_HOST", "127.0.0.1:9099", 1);
    ::setenv("FIRESTORE_EMULATOR_HOST", "http://127.0.0.1:8080/", 1);
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    EXPECT_EQ(settings.projectId, "from-file");
    EXPECT_TRUE(settings.Configured());
    EXPECT_EQ(settings.apiKey, "file-key");
    EXPECT_EQ(settings.googleWebClientId, "client.apps");
    EXPECT_EQ(settings.googleDesktopClientId, "desktop.apps");
    EXPECT_EQ(settings.googleDesktopClientSecret, "shh");
    EXPECT_EQ(settings.googleAuthEndpoint, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(settings.googleTokenEndpoint, "http://127.0.0.1:7000/token");
    EXPECT_EQ(settings.IdentityToolkitBase(), "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1");
    EXPECT_EQ(settings.SecureTokenBase(), "http://127.0.0.1:9099/securetoken.googleapis.com/v1");
    EXPECT_EQ(settings.FirestoreBase(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.DatabaseName(), "projects/from-file/databases/(default)");
}

TEST_F(CloudSettingsTest, BrokenFileIsIgnored) {
    std::ofstream(folder.Path() / net::kCloudSettingsFile) << "[1, 2";
    ::setenv("FIRESTORE_EMULATOR_HOST", "127.0.0.1:8080", 1);
    const net::CloudSettings settings = net::LoadCloudSettings(folder.Path());
    EXPECT_EQ(settings.FirestoreBase(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.projectId, net::BuiltInCloudSettings().projectId);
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
