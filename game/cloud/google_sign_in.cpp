/*
 * Signs the player in with Google through the system browser and a short-lived HTTP listener on
 * the loopback interface. SignIn makes the random values, opens the listener, starts a waiter
 * thread and then opens the consent page. The waiter only collects the browser's answer and posts
 * it to the main-thread queue, where the state is checked and Exchange trades the code for an ID
 * token. Outcomes go through Finish, which lets the first one report and drops later ones. Pending
 * owns the sockets and the thread of one attempt; tasks and replies hold it weakly, so an attempt
 * that was dropped is simply ignored.
 */
#include "game/cloud/google_sign_in.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "codec/image/base64.h"
#include "engine/core/main_thread_queue.h"
#include "engine/services/log.h"
#include "net/cloud/cloud_json.h"

// POSIX leaves this declaration to the program. It is handed to the spawned opener so that it sees
// the desktop session's variables.
extern char** environ;

namespace {

// RFC 4648 section 5 without fill, as PKCE and state values are written.
std::string Base64Url(std::span<const std::uint8_t> bytes) {
    // The plain alphabet's '+' and '/' have meanings of their own in a URL. With them swapped and
    // the fill removed, the text can stand in a query without escaping.
    std::string text = base64::Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// Returns the empty text when the generator fails; the caller must test for it and not go on with
// a predictable value.
std::string RandomText(std::size_t bytes) {
    std::vector<std::uint8_t> data(bytes);
    if (RAND_bytes(data.data(), static_cast<int>(data.size())) != 1) return {};
    return Base64Url(data);
}

// The hash covers the characters of the verifier text, not the bytes it was made from, as the S256
// method requires. The buffer has room for the largest digest, so size picks out the 32 bytes
// SHA-256 fills, which give 43 characters.
std::string Sha256Base64Url(const std::string& text) {
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return Base64Url(std::span<const std::uint8_t>(digest.data(), size));
}

// The -1 lets Unescape tell a bad digit from a real zero.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes form-encoded text: '+' is a space and "%2F" becomes 2 * 16 + 15 = 47, the slash. A '%'
// without two hex digits after it, as in "%zz" or a final "%4", is kept as it stands.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The query is split before it is decoded, so an escaped '&' or '=' stays inside its value:
// "code=a%26b&state=s" gives code "a&b" and state "s". A piece without '=' is skipped, and of a
// repeated name the last value wins.
std::map<std::string, std::string> QueryValues(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos) values[Unescape(pair.substr(0, eq))] = Unescape(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return values;
}

// The text goes into the page without HTML escaping, so callers should pass fixed sentences and
// not anything taken from the request.
void SendPage(int fd, const char* status, const std::string& text) {
    const std::string body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Grid Racer</title></head>"
                             "<body style=\"font-family:sans-serif;text-align:center;margin-top:20%\"><h2>" +
                             text + "</h2></body></html>";
    const std::string answer = std::string("HTTP/1.1 ") + status +
                               "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body;
    std::size_t sent = 0;
    // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a browser that has
    // already closed the connection into an error return; without it SIGPIPE could end the game.
    while (sent < answer.size()) {
        const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

// One sign-in on its way: the loopback socket, the values the answer must match, the thread
// that waits for the browser, and the caller.
struct GoogleSignIn::Pending {
    int listenFd = -1;
    // A pipe that cancels the wait: the waiter polls the first end, and the destructor writes to
    // the second.
    int wakeFds[2] = {-1, -1};
    std::string redirectUri;
    std::string state;
    std::string verifier;
    std::function<void(const Result&)> done;
    std::thread waiter;
    // Set by Finish; a browser answer or token reply that comes in later sees it and stops.
    bool finished = false;

    // The order matters: wake the waiter, join it, then close the descriptors. Closed sooner,
    // their numbers could be reused elsewhere while the waiter still polls them. The -1 defaults
    // let an attempt that failed halfway through its setup be cleaned up the same way.
    ~Pending() {
        if (wakeFds[1] >= 0) {
            const char stop = 'x';
            [[maybe_unused]] ssize_t n = ::write(wakeFds[1], &stop, 1);
        }
        if (waiter.joinable()) waiter.join();
        for (int fd : {listenFd, wakeFds[0], wakeFds[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }
};

GoogleSignIn::GoogleSignIn(net::CloudSettings settings, engine::MainThreadQueue& queue, Opener opener)
    : settings_(std::move(settings)), queue_(queue), opener_(std::move(opener)), http_(queue) {
    if (!opener_) opener_ = &GoogleSignIn::OpenSystemBrowser;
}

// Drops a running attempt without calling its done. The waiter posts through queue_ of this
// object, so it is joined here, before the members go.
GoogleSignIn::~GoogleSignIn() { pending_.reset(); }

// True says only that the opener was started, not that a page appeared. argv needs writable
// characters, hence the local copies of both strings.
bool GoogleSignIn::OpenSystemBrowser(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the address to the browser and ends; reap it without blocking the game.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// The caller must pass a shared_ptr of its own, not pending_, because the reset below would empty
// the reference.
void GoogleSignIn::Finish(const std::shared_ptr<Pending>& pending, Result result) {
    if (pending->finished) return;
    pending->finished = true;
    // The callback is taken out and pending_ cleared before it runs, so it may start a new sign-in
    // without meeting this one.
    auto done = std::move(pending->done);
    // Only the current attempt clears the slot; an older one must not drop its successor.
    if (pending_ == pending) pending_.reset();
    if (done) done(result);
}

void GoogleSignIn::SignOut() {
    if (auto pending = pending_) Finish(pending, Result{Status::Canceled, {}, "signed out"});
}

// An attempt still running is cancelled first, and its done runs inside this call. The steps then
// follow a fixed order: random values, listening socket, address, waiter, browser.
void GoogleSignIn::SignIn(std::function<void(const Result&)> done) {
    SignOut();
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending_ = pending;
    // Early failures go through the queue, so the new done does not run before SignIn has
    // returned, and a sign-in cancelled in between does not report twice.
    auto fail = [this, weak = std::weak_ptr<Pending>(pending)](const std::string& why) {
        queue_.Post([this, weak, why] {
            if (auto live = weak.lock()) Finish(live, Result{Status::Failed, {}, why});
        });
    };
    if (settings_.googleDesktopClientId.empty()) return fail("no Google desktop client in this build");

    // 32 bytes become 43 characters, the shortest verifier PKCE allows; 16 bytes become 22.
    pending->verifier = RandomText(32);
    pending->state = RandomText(16);
    if (pending->verifier.empty() || pending->state.empty()) return fail("no secure random bytes");

    // The loopback address: 127.0.0.1 on a port the system picks.
    pending->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // getsockname replaces the zero port in address with the one the system chose. The socket
    // already listens by then, so a quick browser is queued rather than refused.
    if (pending->listenFd < 0 || ::bind(pending->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(pending->listenFd, 4) != 0 ||
        ::getsockname(pending->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe2(pending->wakeFds, O_CLOEXEC) != 0) {
        return fail("no loopback port for the browser to come back to");
    }
    // Kept for Exchange, because the token endpoint expects the same redirect address that the
    // consent page was given.
    pending->redirectUri = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // The "openid" scope is what makes the token endpoint include an ID token.
    std::string scope = "openid profile";
    if (configuration.requestEmail) scope += " email";
    // The challenge and state are already in the URL alphabet, so they go in unescaped; the other
    // variable query values are escaped.
    const std::string url = settings_.googleAuthEndpoint + "?client_id=" + net::HttpClient::Escape(settings_.googleDesktopClientId) +
                            "&redirect_uri=" + net::HttpClient::Escape(pending->redirectUri) + "&response_type=code&scope=" +
                            net::HttpClient::Escape(scope) + "&code_challenge=" + Sha256Base64Url(pending->verifier) +
                            "&code_challenge_method=S256&state=" + pending->state;

    // The waiter answers the browser's requests until one carries the code or an error.
    const int listenFd = pending->listenFd;
    const int wakeFd = pending->wakeFds[0];
    // The waiter gets plain descriptors and a weak pointer. If it owned Pending, the last release
    // could happen on the waiter itself, which would then have to join its own thread.
    std::weak_ptr<Pending> weak = pending;
    pending->waiter = std::thread([this, listenFd, wakeFd, weak] {
        const auto deadline = std::chrono::steady_clock::now() + kBrowserWait;
        std::map<std::string, std::string> values;
        bool answered = false;
        while (!answered) {
            // The remaining time is worked out anew on each turn, so stray requests do not extend
            // the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            // A timeout or an interrupted poll goes back to the top, where the deadline decides
            // whether to go on.
            if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
            if (fds[1].revents != 0) return;  // cancelled: nobody waits for an answer
            const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[2048];
            // One recv may bring only part of the request, so reading goes on to the blank line
            // that ends the headers. The size limit and the 5 second wait for each part keep an
            // endless or silent client from holding the thread.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                pollfd one{client, POLLIN, 0};
                if (::poll(&one, 1, 5000) <= 0) break;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // "GET /?code=...&state=... HTTP/1.1"
            std::string_view line(request);
            line = line.substr(0, line.find("\r\n"));
            const std::size_t space = line.find(' ');
            const std::size_t end = line.rfind(' ');
            // Takes what lies between the first and last space. In "GET /?code=a&state=b HTTP/1.1"
            // these are at 3 and 20, which leaves the 16 characters from index 4. A line with
            // fewer than two spaces gives an empty target and so a 404.
            std::string_view target = space != std::string_view::npos && end > space ? line.substr(space + 1, end - space - 1) : "";
            const std::size_t question = target.find('?');
            const std::string_view path = target.substr(0, question);
            if (line.substr(0, 4) == "GET " && path == "/" && question != std::string_view::npos) {
                values = QueryValues(target.substr(question + 1));
            }
            // Browsers also ask for things such as an icon; those requests get a 404 and the wait
            // continues.
            if (values.count("code") || values.count("error")) {
                SendPage(client, "200 OK",
                         values.count("code") ? "Signed in. You can close this window and go back to Grid Racer."
                                              : "Sign-in cancelled. You can close this window.");
                answered = true;
            } else {
                SendPage(client, "404 Not Found", "Nothing here.");
            }
            ::close(client);
        }
        // Back to the main thread with copies of the values. The attempt may have been cancelled
        // meanwhile, so it is looked up again.
        queue_.Post([this, weak, values, answered] {
            auto pending = weak.lock();
            if (!pending || pending->finished) return;
            if (!answered) return Finish(pending, Result{Status::Canceled, {}, "the browser did not come back"});
            auto state = values.find("state");
            // The state is compared before the error or code is looked at, so an answer that does
            // not belong to this attempt is not acted on.
            if (state == values.end() || state->second != pending->state) {
                return Finish(pending, Result{Status::Failed, {}, "answer for another sign-in (state)"});
            }
            if (auto error = values.find("error"); error != values.end()) {
                // "access_denied" means the player refused on the consent page, which counts as a
                // cancel and not as a failure.
                return Finish(pending, Result{error->second == "access_denied" ? Status::Canceled : Status::Failed, {}, error->second});
            }
            // at() finds the code: an answered request holds a code or an error, and the error
            // case has returned above.
            Exchange(pending, values.at("code"));
        });
    });

    // A browser that does not start is not the end: the waiter is already listening, so the logged
    // address can still complete the sign-in.
    if (!opener_(url)) engine::Log::Line("Could not open a browser; open this address to sign in with Google: ", url);
}

// Sends the verifier itself, which the endpoint hashes and compares with the challenge from the
// consent page; this ties the code to the attempt that asked for it.
void GoogleSignIn::Exchange(const std::shared_ptr<Pending>& pending, const std::string& code) {
    using net::HttpClient;
    net::HttpRequest request;
    request.method = "POST";
    request.url = settings_.googleTokenEndpoint;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = "grant_type=authorization_code&code=" + HttpClient::Escape(code) + "&client_id=" +
                   HttpClient::Escape(settings_.googleDesktopClientId) + "&client_secret=" +
                   HttpClient::Escape(settings_.googleDesktopClientSecret) + "&redirect_uri=" +
                   HttpClient::Escape(pending->redirectUri) + "&code_verifier=" + HttpClient::Escape(pending->verifier);
    std::weak_ptr<Pending> weak = pending;
    http_.Send(std::move(request), [this, weak](net::HttpResponse response) {
        auto pending = weak.lock();
        if (!pending || pending->finished) return;
        const nlohmann::json body = net::ParseReply(response.body);
        // The types are tested before get, which throws on a mismatch; a successful status without
        // a token string counts as a failure.
        if (response.Ok() && body.is_object() && body.contains("id_token") && body["id_token"].is_string()) {
            return Finish(pending, Result{Status::Success, body["id_token"].get<std::string>(), {}});
        }
        std::string why = response.error.empty() ? "token endpoint answered " + std::to_string(response.status) : response.error;
        // The endpoint's own error text wins over the general one: a 400 with "invalid_grant"
        // reports that, and without it "token endpoint answered 400".
        if (body.is_object() && body.contains("error") && body["error"].is_string()) why = body["error"].get<std::string>();
        Finish(pending, Result{Status::Failed, {}, why});
    });
}
