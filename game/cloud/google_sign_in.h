#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/cloud/cloud_settings.h"
#include "net/http/http_client.h"

namespace engine {
class MainThreadQueue;
}

// Google sign-in on a desktop: the OAuth 2.0 flow for installed apps. The consent page opens
// in the system browser; Google sends the browser back to a loopback address on a free port
// where the game answers one request; the authorization code is exchanged, with the PKCE
// verifier and the desktop client's id and secret, for the account's ID token. The consent
// page, the token endpoint and the client are settings (net::CloudSettings).
class GoogleSignIn {
public:
    // What the game asks of the sign-in.
    struct Configuration {
        // The web client the ID token is meant for (Firebase's Google provider).
        std::string webClientId;
        bool requestIdToken = false;
        bool useGameSignIn = false;
        bool requestEmail = false;
    };
    enum class Status { Success, Canceled, Failed };
    struct Result {
        Status status = Status::Failed;
        // The account's ID token; set on Success.
        std::string idToken;
        // What went wrong; for the log, never shown to the player.
        std::string error;
    };
    // Opens an address in a browser; false when none could be started.
    using Opener = std::function<bool(const std::string& url)>;

    // How long the loopback address waits for the browser to come back.
    static constexpr std::chrono::seconds kBrowserWait{300};

    GoogleSignIn(net::CloudSettings settings, engine::MainThreadQueue& queue, Opener opener = {});
    ~GoogleSignIn();
    GoogleSignIn(const GoogleSignIn&) = delete;
    GoogleSignIn& operator=(const GoogleSignIn&) = delete;

    Configuration configuration;

    // Runs the flow; done runs once on the main thread. A second call while one runs cancels
    // the first.
    void SignIn(std::function<void(const Result&)> done);
    // Ends a sign-in that is still waiting (it reports Canceled). Google keeps no session in
    // the game, so there is nothing else to forget.
    void SignOut();

    // Starts the desktop's own opener (xdg-open) on url, without a shell.
    static bool OpenSystemBrowser(const std::string& url);

private:
    struct Pending;
    void Finish(const std::shared_ptr<Pending>& pending, Result result);
    void Exchange(const std::shared_ptr<Pending>& pending, const std::string& code);

    net::CloudSettings settings_;
    engine::MainThreadQueue& queue_;
    Opener opener_;
    net::HttpClient http_;
    std::shared_ptr<Pending> pending_;
};
