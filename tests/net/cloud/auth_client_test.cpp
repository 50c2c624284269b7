#include "net/cloud/auth_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/main_thread_queue.h"
#include "engine/services/log.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

using namespace std::chrono_literals;
using cloudtest::EmulatorEnvironment;
using nlohmann::json;

[[maybe_unused]] testing::Environment* const kEmulators =
    testing::AddGlobalTestEnvironment(new EmulatorEnvironment(/*auth=*/true, /*firestore=*/false));

class AuthClientTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EmulatorEnvironment::Ready()) << EmulatorEnvironment::Error();
        settings.projectId = cloudtest::kProject;
        settings.apiKey = "test-api-key";
        settings.authHost = EmulatorEnvironment::AuthHost();
    }

    std::unique_ptr<net::AuthClient> MakeClient(const std::filesystem::path& folder) {
        return std::make_unique<net::AuthClient>(settings, queue, folder, [this] { return now; });
    }

    net::AuthResult SignInAnonymously(net::AuthClient& client) {
        std::optional<net::AuthResult> result;
        client.SignInAnonymously([&](const net::AuthResult& r) { result = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(net::AuthResult{});
    }

    net::AuthResult SignInWithGoogle(net::AuthClient& client, const std::string& sub, const std::string& name) {
        const std::string token = cloudtest::FakeIdToken(
            json{{"sub", sub}, {"email", sub + "@example.com"}, {"email_verified", true}, {"name", name},
                 {"iss", "https://accounts.google.com"}, {"aud", "web-client-id"}}
                .dump());
        std::optional<net::AuthResult> result;
        client.SignInWithGoogle(token, [&](const net::AuthResult& r) { result = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(net::AuthResult{});
    }

    std::string IdToken(net::AuthClient& client) {
        std::optional<std::string> token;
        client.GetIdToken([&](const std::string& t) { token = t; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return token.has_value(); }));
        return token.value_or("<none>");
    }

    // The account the emulator says the token belongs to.
    static std::string TokenUser(const std::string& token) {
        json claims = json::parse(cloudtest::JwtClaims(token), nullptr, false);
        return claims.is_object() ? claims.value("user_id", std::string()) : std::string();
    }

    net::CloudSettings settings;
    engine::MainThreadQueue queue;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    cloudtest::TempFolder data;
};

TEST_F(AuthClientTest, AnonymousSignUpGivesAGuestWithoutNameAndAPrivateSessionFile) {
    auto client = MakeClient(data.Path());
    int changes = 0;
    client->AddStateListener([&] { ++changes; });

    const net::AuthResult result = SignInAnonymously(*client);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.user.userId.empty());
    EXPECT_EQ(result.user.displayName, "");
    EXPECT_TRUE(result.user.IsAnonymous());
    ASSERT_TRUE(client->CurrentUser().has_value());
    EXPECT_EQ(client->CurrentUser()->userId, result.user.userId);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TokenUser(IdToken(*client)), result.user.userId);

    const auto file = data.Path() / net::AuthClient::kSessionFile;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second guest sign-up is a different account.
    const net::AuthResult second = SignInAnonymously(*client);
    ASSERT_TRUE(second.ok);
    EXPECT_NE(second.user.userId, result.user.userId);
    EXPECT_EQ(changes, 2);
}

TEST_F(AuthClientTest, GoogleSignInYieldsTheAccountAndTheSameAccountNextTime) {
    const std::string sub = "google-" + cloudtest::RandomName();
    auto client = MakeClient(data.Path());
    const net::AuthResult first = SignInWithGoogle(*client, sub, "Racer One");
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.user.displayName, "Racer One");
    EXPECT_EQ(first.user.email, sub + "@example.com");
    EXPECT_EQ(first.user.providerId, "google.com");
    EXPECT_FALSE(first.user.IsAnonymous());

    // The same Google account on another device lands on the same Firebase account.
    cloudtest::TempFolder otherDevice;
    auto other = MakeClient(otherDevice.Path());
    const net::AuthResult again = SignInWithGoogle(*other, sub, "Racer One");
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.user.userId, first.user.userId);
}

TEST_F(AuthClientTest, AppleSignInSendsTheCredentialWithTheRawNonce) {
    auto client = MakeClient(data.Path());
    const std::string sub = "apple-" + cloudtest::RandomName();
    const std::string token = cloudtest::FakeIdToken(
        json{{"sub", sub}, {"email", sub + "@privaterelay.example"}, {"iss", "https://appleid.apple.com"}}.dump());
    std::optional<net::AuthResult> result;
    client->SignInWithApple(token, "raw-nonce-0123456789ABCDEFGHIJKLMNOP", "authorization-code",
                            [&](const net::AuthResult& r) { result = r; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
    ASSERT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->user.providerId, "apple.com");
    EXPECT_EQ(result->user.email, sub + "@privaterelay.example");
}

TEST_F(AuthClientTest, RefusedCredentialFailsWithTheCodeOnlyAndKeepsTheAccount) {
    auto client = MakeClient(data.Path());
    const net::AuthResult guest = SignInAnonymously(*client);
    ASSERT_TRUE(guest.ok);

    // Not a JWT and not JSON: the service refuses it, and its message would quote the token.
    std::optional<net::AuthResult> result;
    client->SignInWithGoogle("not-a-token-secret-text", [&](const net::AuthResult& r) { result = r; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "INVALID_IDP_RESPONSE");
    ASSERT_TRUE(client->CurrentUser().has_value());
    EXPECT_EQ(client->CurrentUser()->userId, guest.user.userId);
}

TEST_F(AuthClientTest, UnreachableServiceFailsTheSignIn) {
    settings.authHost = "127.0.0.1:" + std::to_string(cloudtest::FreePort());
    auto client = MakeClient(data.Path());
    const net::AuthResult result = SignInAnonymously(*client);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(client->CurrentUser().has_value());
    EXPECT_FALSE(std::filesystem::exists(data.Path() / net::AuthClient::kSessionFile));
}

TEST_F(AuthClientTest, RestartKeepsTheAccountAndItsTokensWork) {
    std::string userId;
    {
        auto client = MakeClient(data.Path());
        const net::AuthResult result = SignInWithGoogle(*client, "google-" + cloudtest::RandomName(), "Racer Two");
        ASSERT_TRUE(result.ok) << result.error;
        userId = result.user.userId;
    }
    auto restarted = MakeClient(data.Path());
    ASSERT_TRUE(restarted->CurrentUser().has_value());
    EXPECT_EQ(restarted->CurrentUser()->userId, userId);
    EXPECT_EQ(restarted->CurrentUser()->displayName, "Racer Two");
    EXPECT_EQ(restarted->CurrentUser()->providerId, "google.com");
    // No ID token survives the restart; the first request gets one from the refresh token.
    EXPECT_EQ(TokenUser(IdToken(*restarted)), userId);
}

TEST_F(AuthClientTest, TokenIsRefreshedOnlyWhenCloseToExpiry) {
    auto client = MakeClient(data.Path());
    const net::AuthResult result = SignInAnonymously(*client);
    ASSERT_TRUE(result.ok);
    const auto firstExpiry = client->IdTokenExpiry();
    EXPECT_EQ(firstExpiry, now + std::chrono::seconds(3600));

    const std::string fresh = IdToken(*client);
    EXPECT_EQ(client->IdTokenExpiry(), firstExpiry) << "a fresh token must not be refreshed";

    // Four minutes before expiry: inside the margin, so the next request refreshes first.
    now = firstExpiry - 4min;
    std::vector<std::string> tokens;
    client->GetIdToken([&](const std::string& t) { tokens.push_back(t); });
    client->GetIdToken([&](const std::string& t) { tokens.push_back(t); });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return tokens.size() == 2; }));
    EXPECT_EQ(client->IdTokenExpiry(), now + std::chrono::seconds(3600));
    EXPECT_EQ(tokens[0], tokens[1]);
    EXPECT_EQ(TokenUser(tokens[0]), result.user.userId);

    // Long past expiry as well.
    now += 5h;
    EXPECT_EQ(TokenUser(IdToken(*client)), result.user.userId);
    EXPECT_EQ(client->IdTokenExpiry(), now + std::chrono::seconds(3600));
}

TEST_F(AuthClientTest, RefreshRefusedForADeletedAccountSignsOut) {
    auto client = MakeClient(data.Path());
    const net::AuthResult result = SignInAnonymously(*client);
    ASSERT_TRUE(result.ok);
    const std::string token = IdToken(*client);
    ASSERT_EQ(cloudtest::HttpCall("POST",
                                  "http://" + EmulatorEnvironment::AuthHost() +
                                      "/identitytoolkit.googleapis.com/v1/accounts:delete?key=test-api-key",
                                  json{{"idToken", token}}.dump(), {"Content-Type: application/json"}),
              200);
    int changes = 0;
    client->AddStateListener([&] { ++changes; });

    now += 2h;
    EXPECT_EQ(IdToken(*client), "");
    EXPECT_FALSE(client->CurrentUser().has_value());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(std::filesystem::exists(data.Path() / net::AuthClient::kSessionFile));
}

TEST_F(AuthClientTest, SignOutRemovesTheTokenFileAndTheAccount) {
    auto client = MakeClient(data.Path());
    ASSERT_TRUE(SignInAnonymously(*client).ok);
    const auto file = data.Path() / net::AuthClient::kSessionFile;
    ASSERT_TRUE(std::filesystem::exists(file));
    int changes = 0;
    client->AddStateListener([&] { ++changes; });

    client->SignOut();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(client->CurrentUser().has_value());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(IdToken(*client), "");

    auto restarted = MakeClient(data.Path());
    EXPECT_FALSE(restarted->CurrentUser().has_value());
    EXPECT_EQ(IdToken(*restarted), "");
}

TEST_F(AuthClientTest, TokensNeverReachTheLog) {
    engine::LogCapture log;
    std::string refreshToken;
    {
        auto client = MakeClient(data.Path());
        ASSERT_TRUE(SignInAnonymously(*client).ok);
        std::ifstream in(data.Path() / net::AuthClient::kSessionFile);
        refreshToken = json::parse(in).value("refreshToken", std::string());
        now += 2h;
        ASSERT_FALSE(IdToken(*client).empty());
        client->SignInWithGoogle("bad-credential-text", [](const net::AuthResult&) {});
        cloudtest::DrainFor(queue, 300ms);
    }
    ASSERT_FALSE(refreshToken.empty());
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(refreshToken), std::string::npos) << line;
        EXPECT_EQ(line.find("bad-credential-text"), std::string::npos) << line;
        EXPECT_EQ(line.find("eyJ"), std::string::npos) << line;  // no JWT of any kind
    }
}

TEST_F(AuthClientTest, SessionFileReadableByOthersIsNarrowedToTheUser) {
    const auto file = data.Path() / net::AuthClient::kSessionFile;
    std::ofstream(file) << R"({"userId":"u1","displayName":"Racer","providerId":"google.com","refreshToken":"r"})";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    auto client = MakeClient(data.Path());
    ASSERT_TRUE(client->CurrentUser().has_value());
    EXPECT_EQ(client->CurrentUser()->displayName, "Racer");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AuthClientTest, UnreadableSessionFileMeansSignedOut) {
    std::ofstream(data.Path() / net::AuthClient::kSessionFile) << "{not json";
    auto client = MakeClient(data.Path());
    EXPECT_FALSE(client->CurrentUser().has_value());
    EXPECT_EQ(IdToken(*client), "");
    // Signing in replaces the broken file.
    ASSERT_TRUE(SignInAnonymously(*client).ok);
    auto restarted = MakeClient(data.Path());
    EXPECT_TRUE(restarted->CurrentUser().has_value());
}

}  // namespace
