#include "game/cloud/google_sign_in.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <optional>
#include <thread>

#include "codec/image/base64.h"
#include "engine/core/main_thread_queue.h"
#include "tests/net/cloud/emulator_process.h"
#include "tests/net/cloud/stand_in_server.h"

namespace {

using cloudtest::StandInRequest;
using cloudtest::StandInResponse;

std::string Sha256Base64Url(const std::string& text) {
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    std::string out = base64::Encode(std::span<const std::uint8_t>(digest.data(), size));
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

// The installed-app flow against a stand-in token endpoint; the "browser" is the test, which
// reads the consent address and comes back to the loopback address as Google would.
class GoogleSignInTest : public testing::Test {
protected:
    GoogleSignInTest()
        : tokens([this](const StandInRequest& request) {
              if (tokenAnswer) return tokenAnswer(request);
              return StandInResponse{200, {{"Content-Type", "application/json"}}, R"({"id_token":"the-id-token"})"};
          }) {
        settings.googleDesktopClientId = "desktop.apps";
        settings.googleDesktopClientSecret = "secret";
        settings.googleAuthEndpoint = "https://consent.example/auth";
        settings.googleTokenEndpoint = tokens.Base() + "/token";
    }
    ~GoogleSignInTest() override {
        for (std::thread& browser : browsers) browser.join();
    }

    // Runs the flow; the browser comes back with what `answer` makes of the consent address.
    GoogleSignIn::Result Run(std::function<std::string(const std::string& consentUrl)> answer) {
        GoogleSignIn google(settings, queue, [this, answer](const std::string& url) {
            consentUrl = url;
            const std::string back = answer(url);
            if (!back.empty()) browsers.emplace_back([back] { cloudtest::BrowserGet(back); });
            return true;
        });
        std::optional<GoogleSignIn::Result> result;
        google.SignIn([&](const GoogleSignIn::Result& r) { result = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(GoogleSignIn::Result{});
    }

    static std::string Param(const std::string& url, const char* name) { return StandInRequest::Value(url, name); }
    static std::string Back(const std::string& url, const std::string& query) { return Param(url, "redirect_uri") + "/?" + query; }

    engine::MainThreadQueue queue;
    net::CloudSettings settings;
    std::function<StandInResponse(const StandInRequest&)> tokenAnswer;
    cloudtest::StandInServer tokens;
    std::vector<std::thread> browsers;
    std::string consentUrl;
};

TEST_F(GoogleSignInTest, TheCodeFromTheLoopbackIsExchangedWithThePkceVerifierForTheIdToken) {
    const GoogleSignIn::Result result = Run([](const std::string& url) { return Back(url, "code=c-1&state=" + Param(url, "state")); });
    EXPECT_EQ(result.status, GoogleSignIn::Status::Success) << result.error;
    EXPECT_EQ(result.idToken, "the-id-token");

    EXPECT_EQ(consentUrl.rfind("https://consent.example/auth?", 0), 0u);
    EXPECT_EQ(Param(consentUrl, "client_id"), "desktop.apps");
    EXPECT_EQ(Param(consentUrl, "response_type"), "code");
    EXPECT_EQ(Param(consentUrl, "code_challenge_method"), "S256");
    EXPECT_EQ(Param(consentUrl, "redirect_uri").rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_GE(Param(consentUrl, "state").size(), 16u);

    const auto requests = tokens.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& form = requests[0].body;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(Param(form, "grant_type"), "authorization_code");
    EXPECT_EQ(Param(form, "code"), "c-1");
    EXPECT_EQ(Param(form, "client_id"), "desktop.apps");
    EXPECT_EQ(Param(form, "client_secret"), "secret");
    EXPECT_EQ(Param(form, "redirect_uri"), Param(consentUrl, "redirect_uri"));
    const std::string verifier = Param(form, "code_verifier");
    EXPECT_GE(verifier.size(), 43u);
    // The challenge this check computes is RFC 7636's S256 (its Appendix B example), not only
    // the game's own computation done again.
    ASSERT_EQ(Sha256Base64Url("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(Sha256Base64Url(verifier), Param(consentUrl, "code_challenge"));
}

TEST_F(GoogleSignInTest, AnswersThatDoNotBelongToThisSignInFailWithoutAnExchange) {
    struct Case {
        const char* query;
        GoogleSignIn::Status status;
    };
    const Case cases[] = {{"code=c-1&state=someone-elses", GoogleSignIn::Status::Failed},
                          {"code=c-1", GoogleSignIn::Status::Failed},
                          {"error=access_denied&state=", GoogleSignIn::Status::Canceled},
                          {"error=server_error&state=", GoogleSignIn::Status::Failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const GoogleSignIn::Result result = Run([&c](const std::string& url) {
            std::string query = c.query;
            if (query.back() == '=') query += Param(url, "state");
            return Back(url, query);
        });
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.idToken.empty());
    }
    EXPECT_TRUE(tokens.Requests().empty());
}

TEST_F(GoogleSignInTest, OtherRequestsToTheLoopbackAreTurnedAwayWhileItWaits) {
    const GoogleSignIn::Result result = Run([](const std::string& url) {
        // A browser asks for its icon first; then the real answer comes.
        cloudtest::BrowserGet(Param(url, "redirect_uri") + "/favicon.ico");
        return Back(url, "code=c-2&state=" + Param(url, "state"));
    });
    EXPECT_EQ(result.status, GoogleSignIn::Status::Success);
}

TEST_F(GoogleSignInTest, ARefusedExchangeFailsWithTheEndpointsReason) {
    tokenAnswer = [](const StandInRequest&) {
        return StandInResponse{400, {{"Content-Type", "application/json"}}, R"({"error":"invalid_grant"})"};
    };
    const GoogleSignIn::Result result = Run([](const std::string& url) { return Back(url, "code=c-1&state=" + Param(url, "state")); });
    EXPECT_EQ(result.status, GoogleSignIn::Status::Failed);
    EXPECT_EQ(result.error, "invalid_grant");
}

TEST_F(GoogleSignInTest, SigningOutWhileTheBrowserIsOpenCancelsAndClosesTheLoopback) {
    GoogleSignIn google(settings, queue, [this](const std::string& url) {
        consentUrl = url;
        return true;
    });
    std::optional<GoogleSignIn::Result> result;
    google.SignIn([&](const GoogleSignIn::Result& r) { result = r; });
    ASSERT_FALSE(consentUrl.empty());
    google.SignOut();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, GoogleSignIn::Status::Canceled);
    EXPECT_EQ(cloudtest::BrowserGet(Back(consentUrl, "code=late&state=" + Param(consentUrl, "state"))), 0);
    cloudtest::DrainFor(queue, std::chrono::milliseconds(100));
    EXPECT_TRUE(tokens.Requests().empty());
}

TEST_F(GoogleSignInTest, ABuildWithoutADesktopClientFails) {
    settings.googleDesktopClientId.clear();
    bool opened = false;
    GoogleSignIn google(settings, queue, [&](const std::string&) { return opened = true; });
    std::optional<GoogleSignIn::Result> result;
    google.SignIn([&](const GoogleSignIn::Result& r) { result = r; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
    EXPECT_EQ(result->status, GoogleSignIn::Status::Failed);
    EXPECT_FALSE(opened);
}

}  // namespace
