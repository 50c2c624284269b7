#include "net/cloud/auth_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/main_thread_queue.h"
#include "engine/services/log.h"
#include "net/cloud/cloud_json.h"

namespace net {

namespace {

using nlohmann::json;

// Refresh answers that mean the account can no longer be used from this device.
bool IsPermanentRefreshError(const std::string& code) {
    return code == "TOKEN_EXPIRED" || code == "USER_DISABLED" || code == "USER_NOT_FOUND" ||
           code == "INVALID_REFRESH_TOKEN" || code == "INVALID_GRANT_TYPE" || code == "MISSING_REFRESH_TOKEN" ||
           code == "PROJECT_NUMBER_MISMATCH";
}

// The service's error code, e.g. "INVALID_IDP_RESPONSE". Messages read "CODE : details" and the
// details may quote the credential that was sent, so only the code is kept.
std::string ErrorCode(const HttpResponse& response) {
    if (!response.error.empty()) return response.error;
    json body = ParseReply(response.body);
    if (body.is_object()) {
        if (auto error = body.find("error"); error != body.end() && error->is_object()) {
            if (auto message = error->find("message"); message != error->end() && message->is_string()) {
                std::string text = message->get<std::string>();
                if (auto cut = text.find(" : "); cut != std::string::npos) text.resize(cut);
                if (auto cut = text.find(' '); cut != std::string::npos) text.resize(cut);
                return text;
            }
        }
    }
    return "HTTP " + std::to_string(response.status);
}

std::string StringMember(const json& body, const char* key) {
    if (auto it = body.find(key); it != body.end() && it->is_string()) return it->get<std::string>();
    return {};
}

std::string FormEscape(const std::string& text) { return HttpClient::Escape(text); }

}  // namespace

AuthClient::AuthClient(CloudSettings settings, engine::MainThreadQueue& queue, std::filesystem::path folder, Clock clock)
    : settings_(std::move(settings)),
      queue_(queue),
      sessionPath_(std::move(folder) / kSessionFile),
      clock_(std::move(clock)),
      http_(queue) {
    LoadSession();
}

AuthClient::~AuthClient() { *alive_ = false; }

std::chrono::system_clock::time_point AuthClient::Now() const {
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

std::string AuthClient::ApiKeyQuery() const {
    return settings_.apiKey.empty() ? std::string() : "?key=" + HttpClient::Escape(settings_.apiKey);
}

void AuthClient::PostJson(const std::string& url, const std::string& body, std::function<void(const HttpResponse&)> done) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body;
    // A sign-in service that cannot be reached is told within ten seconds of the press.
    request.connectTimeoutSeconds = 8;
    http_.Send(std::move(request), [done = std::move(done)](HttpResponse response) { done(response); });
}

void AuthClient::SignInAnonymously(ResultCallback done) {
    PostJson(settings_.IdentityToolkitBase() + "/accounts:signUp" + ApiKeyQuery(),
             json{{"returnSecureToken", true}}.dump(),
             [this, done = std::move(done)](const HttpResponse& response) { CompleteSignIn(response, "anonymous", done); });
}

std::string AuthClient::GoogleIdpBody(const std::string& googleIdToken, const std::string& guestIdToken) const {
    const std::string postBody = "id_token=" + FormEscape(googleIdToken) + "&providerId=google.com";
    json body{{"postBody", postBody}, {"requestUri", "http://localhost"}, {"returnIdpCredential", true}, {"returnSecureToken", true}};
    // With the ID token of an account, the service links the Google account to that account.
    if (!guestIdToken.empty()) body["idToken"] = guestIdToken;
    return body.dump();
}

void AuthClient::SignInWithGoogle(const std::string& googleIdToken, ResultCallback done) {
    PostJson(settings_.IdentityToolkitBase() + "/accounts:signInWithIdp" + ApiKeyQuery(), GoogleIdpBody(googleIdToken, ""),
             [this, done = std::move(done)](const HttpResponse& response) { CompleteSignIn(response, "google.com", done); });
}

void AuthClient::LinkWithGoogle(const std::string& googleIdToken, ResultCallback done) {
    if (!user_ || !user_->IsAnonymous()) {
        AuthResult refused;
        refused.error = user_ ? "NOT_A_GUEST" : "NOT_SIGNED_IN";
        queue_.Post([alive = std::weak_ptr<bool>(alive_), done = std::move(done), refused] {
            if (auto a = alive.lock(); a && *a && done) done(refused);
        });
        return;
    }
    const std::string guestId = user_->userId;
    GetIdToken([this, googleIdToken, guestId, done = std::move(done)](const std::string& guestToken) {
        if (guestToken.empty() || !user_ || user_->userId != guestId) {
            AuthResult failed;
            failed.unreachable = lastRefreshFailure_ == RefreshFailure::Unreachable;
            failed.error = user_ ? "NO_GUEST_TOKEN" : "SESSION_ENDED";
            if (done) done(failed);
            return;
        }
        PostJson(settings_.IdentityToolkitBase() + "/accounts:signInWithIdp" + ApiKeyQuery(), GoogleIdpBody(googleIdToken, guestToken),
                 [this, done](const HttpResponse& response) { CompleteSignIn(response, "google.com", done); });
    });
}

void AuthClient::SignInWithApple(const std::string& identityToken, const std::string& rawNonce,
                                 const std::string& authorizationCode, ResultCallback done) {
    std::string postBody = "id_token=" + FormEscape(identityToken) + "&providerId=apple.com";
    if (!authorizationCode.empty()) postBody += "&access_token=" + FormEscape(authorizationCode);
    if (!rawNonce.empty()) postBody += "&nonce=" + FormEscape(rawNonce);
    PostJson(settings_.IdentityToolkitBase() + "/accounts:signInWithIdp" + ApiKeyQuery(),
             json{{"postBody", postBody}, {"requestUri", "http://localhost"}, {"returnIdpCredential", true},
                  {"returnSecureToken", true}}
                 .dump(),
             [this, done = std::move(done)](const HttpResponse& response) { CompleteSignIn(response, "apple.com", done); });
}

void AuthClient::CompleteSignIn(const HttpResponse& response, const std::string& providerId, const ResultCallback& done) {
    AuthResult result;
    json body = response.Ok() ? ParseReply(response.body) : json();
    const std::string idToken = body.is_object() ? StringMember(body, "idToken") : std::string();
    const std::string refreshToken = body.is_object() ? StringMember(body, "refreshToken") : std::string();
    const std::string userId = body.is_object() ? StringMember(body, "localId") : std::string();
    if (!response.Ok()) {
        result.error = ErrorCode(response);
        result.unreachable = !response.error.empty() || response.status == 0 || response.status >= 500;
    } else if (!StringMember(body, "errorMessage").empty()) {
        // With returnIdpCredential the service tells some refusals in a 200 answer, e.g. a
        // Google account already linked to another player (FEDERATED_USER_ID_ALREADY_LINKED).
        result.error = StringMember(body, "errorMessage");
    } else if (idToken.empty() || refreshToken.empty() || userId.empty()) {
        // An IdP answer without tokens asks for linking (needConfirmation), which we do not offer.
        result.error = body.is_object() && body.value("needConfirmation", false) ? "NEED_CONFIRMATION" : "MALFORMED_RESPONSE";
    } else {
        AuthUser user;
        user.userId = userId;
        user.displayName = StringMember(body, "displayName");
        user.email = StringMember(body, "email");
        user.providerId = providerId;
        user.photoUrl = StringMember(body, "photoUrl");

        ++generation_;
        user_ = user;
        lastRefreshFailure_ = RefreshFailure::None;
        AcceptTokens(idToken, refreshToken, body.is_object() && body.contains("expiresIn") && body["expiresIn"].is_string()
                                                ? body["expiresIn"].get<std::string>()
                                                : std::string("3600"));
        if (!SaveSession()) engine::Log::Info("Could not store the sign-in; it will not survive a restart");
        result.ok = true;
        result.user = user;
        // Callers that waited for a refresh of the previous account get the new token.
        refreshing_ = false;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& waiter : waiting) waiter(idToken_);
        NotifyStateChanged();
    }
    if (done) done(result);
}

void AuthClient::AcceptTokens(const std::string& idToken, const std::string& refreshToken, const std::string& expiresIn) {
    long seconds = 3600;
    std::from_chars(expiresIn.data(), expiresIn.data() + expiresIn.size(), seconds);
    idToken_ = idToken;
    idTokenExpiry_ = Now() + std::chrono::seconds(seconds);
    if (!refreshToken.empty()) refreshToken_ = refreshToken;
}

void AuthClient::SignOut() {
    const bool hadUser = user_.has_value();
    ++generation_;
    user_.reset();
    idToken_.clear();
    refreshToken_.clear();
    idTokenExpiry_ = {};
    std::error_code error;
    std::filesystem::remove(sessionPath_, error);
    refreshing_ = false;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& waiter : waiting) waiter(std::string());
    if (hadUser) NotifyStateChanged();
}

void AuthClient::GetIdToken(TokenCallback done) {
    if (!done) return;
    if (!user_ || refreshToken_.empty()) {
        queue_.Post([alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
            if (auto a = alive.lock(); a && *a) done(std::string());
        });
        return;
    }
    if (!idToken_.empty() && Now() + kRefreshMargin < idTokenExpiry_) {
        queue_.Post([alive = std::weak_ptr<bool>(alive_), done = std::move(done), token = idToken_] {
            if (auto a = alive.lock(); a && *a) done(token);
        });
        return;
    }
    waiting_.push_back(std::move(done));
    if (!refreshing_) StartRefresh();
}

void AuthClient::RefreshIdToken(TokenCallback done) {
    if (!done) return;
    if (!user_ || refreshToken_.empty()) {
        queue_.Post([alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
            if (auto a = alive.lock(); a && *a) done(std::string());
        });
        return;
    }
    waiting_.push_back(std::move(done));
    if (!refreshing_) StartRefresh();
}

void AuthClient::StartRefresh() {
    refreshing_ = true;
    HttpRequest request;
    request.method = "POST";
    request.url = settings_.SecureTokenBase() + "/token" + ApiKeyQuery();
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = "grant_type=refresh_token&refresh_token=" + FormEscape(refreshToken_);
    // Leaves a cloud call that waits for the token time to report an unreachable service.
    request.connectTimeoutSeconds = 4;
    request.timeoutSeconds = 8;
    const std::uint64_t generation = generation_;
    http_.Send(std::move(request), [this, generation](HttpResponse response) { FinishRefresh(generation, response); });
}

void AuthClient::FinishRefresh(std::uint64_t generation, const HttpResponse& response) {
    if (generation != generation_) return;  // signed out or in again meanwhile
    refreshing_ = false;
    json body = response.Ok() ? ParseReply(response.body) : json();
    const std::string idToken = body.is_object() ? StringMember(body, "id_token") : std::string();
    if (idToken.empty()) {
        const std::string code = response.Ok() ? std::string("MALFORMED_RESPONSE") : ErrorCode(response);
        engine::Log::Line("Token refresh failed: ", code);
        auto waiting = std::move(waiting_);
        waiting_.clear();
        const bool refused = response.status == 400 && IsPermanentRefreshError(code);
        lastRefreshFailure_ = refused ? RefreshFailure::Refused : RefreshFailure::Unreachable;
        if (refused) SignOut();
        for (auto& waiter : waiting) waiter(std::string());
        return;
    }
    lastRefreshFailure_ = RefreshFailure::None;
    const std::string previousRefresh = refreshToken_;
    AcceptTokens(idToken, StringMember(body, "refresh_token"), StringMember(body, "expires_in"));
    if (refreshToken_ != previousRefresh && !SaveSession()) engine::Log::Info("Could not store the renewed sign-in");
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& waiter : waiting) waiter(idToken_);
}

void AuthClient::LoadSession() {
    std::ifstream in(sessionPath_);
    if (!in) return;
    // An older file with wider permissions is narrowed before anything else.
    struct stat info {};
    if (::stat(sessionPath_.c_str(), &info) == 0 && (info.st_mode & 0077) != 0) ::chmod(sessionPath_.c_str(), 0600);
    std::stringstream text;
    text << in.rdbuf();
    json body = ParseReply(text.str());
    if (!body.is_object() || StringMember(body, "userId").empty() || StringMember(body, "refreshToken").empty()) {
        engine::Log::Info("Stored sign-in could not be read; signed out");
        return;
    }
    AuthUser user;
    user.userId = StringMember(body, "userId");
    user.displayName = StringMember(body, "displayName");
    user.email = StringMember(body, "email");
    user.providerId = StringMember(body, "providerId");
    user.photoUrl = StringMember(body, "photoUrl");
    user_ = user;
    refreshToken_ = StringMember(body, "refreshToken");
}

bool AuthClient::SaveSession() const {
    if (!user_) return false;
    const std::string text = json{{"userId", user_->userId},
                                  {"displayName", user_->displayName},
                                  {"email", user_->email},
                                  {"providerId", user_->providerId},
                                  {"photoUrl", user_->photoUrl},
                                  {"refreshToken", refreshToken_}}
                                 .dump();
    // Written beside the real file and renamed over it, so a crash leaves the old or the new file.
    const std::filesystem::path temp = sessionPath_.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), sessionPath_.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

int AuthClient::AddStateListener(Listener listener) {
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void AuthClient::RemoveStateListener(int id) { listeners_.erase(id); }

void AuthClient::NotifyStateChanged() {
    // Listeners may add or remove listeners, or sign in or out; work on a copy.
    const auto listeners = listeners_;
    std::weak_ptr<bool> alive = alive_;
    for (const auto& [id, listener] : listeners) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (listeners_.count(id) && listener) listener();
    }
}

}  // namespace net
