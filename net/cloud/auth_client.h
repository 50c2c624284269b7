#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/cloud/cloud_settings.h"
#include "net/http/http_client.h"

namespace engine {
class MainThreadQueue;
}

namespace net {

// The signed-in Firebase account as the game sees it.
struct AuthUser {
    // Firebase user id; names the player's cloud documents.
    std::string userId;
    // Display name from the identity provider; empty for guests.
    std::string displayName;
    // E-mail address from the identity provider; empty for guests.
    std::string email;
    // "anonymous", "google.com" or "apple.com".
    std::string providerId;
    // Address of the account picture from the identity provider; empty for guests.
    std::string photoUrl;

    bool IsAnonymous() const { return providerId == "anonymous"; }
};

// Outcome of a sign-in.
struct AuthResult {
    // True when the service signed the player in.
    bool ok = false;
    // The account; set when ok.
    AuthUser user;
    // The service's error code ("INVALID_IDP_RESPONSE") or the transport error; empty when ok.
    std::string error;
    // The service could not be reached (no answer, or it answered 5xx).
    bool unreachable = false;
};

// Firebase Authentication over the Identity Toolkit and Secure Token REST APIs: anonymous
// sign-up, sign-in with a Google ID token or an Apple credential, ID tokens refreshed before
// they expire, sign-out and state-changed events. The account and its refresh token are kept
// in one file readable by the user only (0600) in the data folder, so the account survives
// restarts; sign-out removes the file. Tokens never reach the log.
// Operations are called on the main thread; results arrive there through the queue.
class AuthClient {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using ResultCallback = std::function<void(const AuthResult&)>;
    using TokenCallback = std::function<void(const std::string& idToken)>;
    using Listener = std::function<void()>;

    // The session file's name inside the data folder.
    static constexpr const char* kSessionFile = "firebase_session.json";
    // An ID token is refreshed once less than this is left of its life.
    static constexpr std::chrono::seconds kRefreshMargin{300};

    // `clock` gives the wall time used to judge token expiry (tests move it forward).
    AuthClient(CloudSettings settings, engine::MainThreadQueue& queue, std::filesystem::path folder, Clock clock = {});
    ~AuthClient();
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    // The signed-in account, restored from the session file at construction; empty when signed out.
    const std::optional<AuthUser>& CurrentUser() const { return user_; }

    // Creates a new anonymous account and signs in with it.
    void SignInAnonymously(ResultCallback done);
    // Signs in with a Google ID token (no access token), creating the account on first use.
    void SignInWithGoogle(const std::string& googleIdToken, ResultCallback done);
    // Signs in with a Sign in with Apple credential: identity token, the raw nonce whose hash
    // was given to Apple, and the authorization code (sent as the credential's access token).
    void SignInWithApple(const std::string& identityToken, const std::string& rawNonce,
                         const std::string& authorizationCode, ResultCallback done);

    // Keeps the signed-in guest account by linking a Google account to it (signInWithIdp with
    // the guest's ID token): the user id, and so the cloud documents, stay; the account is then
    // a Google one. Fails with the service's code, e.g. FEDERATED_USER_ID_ALREADY_LINKED when
    // that Google account belongs to another player.
    void LinkWithGoogle(const std::string& googleIdToken, ResultCallback done);

    // Signs out at once: forgets the account and tokens and removes the session file.
    void SignOut();

    // Hands over a valid ID token for the signed-in account, refreshing it first when it is
    // missing or close to expiry. Empty when signed out or when the refresh failed. A refresh
    // that the service refuses for good (account deleted or disabled, token revoked) signs out.
    void GetIdToken(TokenCallback done);
    // The same, but always asks the service for a new ID token first: for a caller whose token
    // was refused (HTTP 401) although it had not expired yet.
    void RefreshIdToken(TokenCallback done);

    // Why the last token refresh gave no token: the service could not be reached, or it
    // refused the session for good (which also signed out). None after a good refresh.
    enum class RefreshFailure { None, Unreachable, Refused };
    RefreshFailure LastRefreshFailure() const { return lastRefreshFailure_; }

    // When the ID token held now expires; the epoch when there is none.
    std::chrono::system_clock::time_point IdTokenExpiry() const { return idTokenExpiry_; }

    // Called after every change of the current account (sign-in, sign-out). Returns an id for
    // RemoveStateListener.
    int AddStateListener(Listener listener);
    void RemoveStateListener(int id);

private:
    void PostJson(const std::string& url, const std::string& body, std::function<void(const HttpResponse&)> done);
    void CompleteSignIn(const HttpResponse& response, const std::string& providerId, const ResultCallback& done);
    std::string GoogleIdpBody(const std::string& googleIdToken, const std::string& guestIdToken) const;
    void StartRefresh();
    void FinishRefresh(std::uint64_t generation, const HttpResponse& response);
    void AcceptTokens(const std::string& idToken, const std::string& refreshToken, const std::string& expiresIn);
    void LoadSession();
    bool SaveSession() const;
    void NotifyStateChanged();
    std::chrono::system_clock::time_point Now() const;
    std::string ApiKeyQuery() const;

    CloudSettings settings_;
    engine::MainThreadQueue& queue_;
    std::filesystem::path sessionPath_;
    Clock clock_;
    HttpClient http_;
    std::optional<AuthUser> user_;
    std::string refreshToken_;
    std::string idToken_;
    std::chrono::system_clock::time_point idTokenExpiry_{};
    // Callers waiting for the refresh in flight; empty when none runs.
    std::vector<TokenCallback> waiting_;
    bool refreshing_ = false;
    RefreshFailure lastRefreshFailure_ = RefreshFailure::None;
    // Bumped at every sign-in and sign-out so that answers for an older account are dropped.
    std::uint64_t generation_ = 0;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
    // Guards callbacks posted to the queue against a destroyed client.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace net
