#include "tests/net/cloud/emulator_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

extern char** environ;

#ifndef GRIDRACER_SOURCE_DIR
#error "GRIDRACER_SOURCE_DIR must name the repository root"
#endif

namespace cloudtest {

namespace fs = std::filesystem;

namespace {

// Where the machine image's Debian package puts the jar; GRIDRACER_FIRESTORE_EMULATOR_JAR may name another.
std::string FirestoreJar() {
    if (const char* jar = std::getenv("GRIDRACER_FIRESTORE_EMULATOR_JAR"); jar && *jar) return jar;
    return "/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud-firestore-emulator.jar";
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string LogTail(const fs::path& log, std::size_t most = 2000) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > most) text = text.substr(text.size() - most);
    return text;
}

std::string Base64Url(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::string Base64UrlDecode(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        int digit;
        if (c >= 'A' && c <= 'Z') digit = c - 'A';
        else if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9') digit = c - '0' + 52;
        else if (c == '-' || c == '+') digit = 62;
        else if (c == '_' || c == '/') digit = 63;
        else if (c == '=') break;
        else return {};
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
}

int FreePort() {
    // Drawn below the kernel's ephemeral range (32768 and up), so that the many outgoing
    // connections of parallel tests cannot take the port between this check and the
    // emulator's bind. Start-up still retries with new ports when one was taken.
    static std::mt19937 engine{std::random_device{}()};
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = 20000 + static_cast<int>(engine() % 12000);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        if (free) return port;
    }
    return 0;
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const fs::path& workDir,
                         const std::vector<std::string>& extraEnv, const fs::path& logFile) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        if (::chdir(workDir.c_str()) != 0) ::_exit(127);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    pid_ = pid;
    return true;
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ::kill(-pid_, SIGKILL);  // leftovers of the group
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(-pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool StartAuthEmulator(Emulator& emulator, const fs::path& folder, std::string& error) {
    const fs::path firebase = fs::path(GRIDRACER_SOURCE_DIR) / "tests/net/cloud/emulators/node_modules/.bin/firebase";
    if (!fs::exists(firebase)) {
        error = "firebase-tools is not installed at " + firebase.string() + " (run scripts/setup)";
        return false;
    }
    const fs::path node = "/usr/bin/node";
    const int port = FreePort();
    int hub = FreePort();
    while (hub == port) hub = FreePort();
    int logging = FreePort();
    while (logging == port || logging == hub) logging = FreePort();
    // The hub and logging ports are fixed by default (4400, 4500); give them free ones so that
    // parallel test processes do not collide.
    std::ofstream(folder / "firebase.json")
        << R"({"emulators":{"auth":{"host":"127.0.0.1","port":)" << port
        << R"(},"hub":{"host":"127.0.0.1","port":)" << hub << R"(},"logging":{"host":"127.0.0.1","port":)" << logging
        << R"(},"ui":{"enabled":false}}})";
    fs::create_directories(folder / "config");
    emulator.host = "127.0.0.1:" + std::to_string(port);
    emulator.log = folder / "auth-emulator.log";
    const std::vector<std::string> argv = {node.string(), fs::canonical(firebase).string(), "emulators:start",
                                           "--only", "auth", "--project", kProject};
    emulator.spawned = std::chrono::steady_clock::now();
    // The hub writes a locator file into the temporary folder and reads any it finds there:
    // a broken one left in the shared /tmp (a full disk once left it empty) stopped every
    // emulator start, so each start has a temporary folder of its own.
    if (!emulator.process.Start(argv, folder,
                                {"XDG_CONFIG_HOME=" + (folder / "config").string(), "TMPDIR=" + folder.string(), "CI=true"},
                                emulator.log)) {
        error = "could not start the Authentication emulator";
        return false;
    }
    return true;
}

bool StartFirestoreEmulator(Emulator& emulator, const fs::path& folder, std::string& error) {
    const std::string jar = FirestoreJar();
    if (!fs::exists(jar)) {
        error = "the Cloud Firestore emulator jar is missing: " + jar +
                " (Debian package google-cloud-cli-firestore-emulator); the Firestore tests cannot run without it";
        return false;
    }
    const fs::path rules = fs::path(GRIDRACER_SOURCE_DIR) / "firestore.rules";
    const int port = FreePort();
    emulator.host = "127.0.0.1:" + std::to_string(port);
    emulator.log = folder / "firestore-emulator.log";
    const std::vector<std::string> argv = {"/usr/bin/java",
                                           "-cp",
                                           jar,
                                           "com.google.cloud.datastore.emulator.firestore.CloudFirestore",
                                           "start",
                                           "--host=127.0.0.1",
                                           "--port=" + std::to_string(port),
                                           std::string("--project_id=") + kProject,
                                           "--rules=" + rules.string()};
    emulator.spawned = std::chrono::steady_clock::now();
    if (!emulator.process.Start(argv, folder, {}, emulator.log)) {
        error = "could not start the Cloud Firestore emulator";
        return false;
    }
    return true;
}

bool WaitUntilReady(Emulator& emulator, const std::string& url, const std::string& readyLine, std::chrono::seconds limit,
                    std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < limit) {
        if (!emulator.process.Running()) {
            error = "emulator exited during start-up; its log:\n" + LogTail(emulator.log);
            return false;
        }
        // The answer must come from our process: its own log says it is listening.
        if (HttpCall("GET", url, "", {}) == 200 && LogTail(emulator.log, 1 << 20).find(readyLine) != std::string::npos) {
            emulator.startup =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - emulator.spawned);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "emulator did not answer within the limit; its log:\n" + LogTail(emulator.log);
    return false;
}

long HttpCall(const std::string& method, const std::string& url, const std::string& body,
              const std::vector<std::string>& headers, std::string* responseBody) {
    CURL* easy = curl_easy_init();
    std::string received;
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(list);
    curl_easy_cleanup(easy);
    if (responseBody) *responseBody = received;
    return status;
}

bool DrainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (queue.Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void DrainFor(engine::MainThreadQueue& queue, std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < deadline) {
        if (queue.Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string FakeIdToken(const std::string& claimsJson) {
    return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." + Base64Url(claimsJson) + ".";
}

std::string JwtClaims(const std::string& token) {
    const auto first = token.find('.');
    if (first == std::string::npos) return {};
    const auto second = token.find('.', first + 1);
    if (second == std::string::npos) return {};
    return Base64UrlDecode(token.substr(first + 1, second - first - 1));
}

std::string RandomName(int length) {
    static std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(kDigits[engine() % 36]);
    return text;
}

TcpProxy::TcpProxy(int targetPort) : targetPort_(targetPort) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe(wakeFds_) != 0) {
        std::abort();
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

TcpProxy::~TcpProxy() {
    stop_ = true;
    [[maybe_unused]] auto n = ::write(wakeFds_[1], "x", 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

void TcpProxy::DropAll() {
    drop_ = true;
    [[maybe_unused]] auto n = ::write(wakeFds_[1], "x", 1);
    while (drop_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TcpProxy::Run() {
    // Each connection is a pair: client side and server side.
    std::vector<std::pair<int, int>> pairs;
    auto closePair = [](std::pair<int, int>& pair) {
        ::shutdown(pair.first, SHUT_RDWR);
        ::shutdown(pair.second, SHUT_RDWR);
        ::close(pair.first);
        ::close(pair.second);
    };
    while (!stop_) {
        if (drop_) {
            for (auto& pair : pairs) closePair(pair);
            pairs.clear();
            drop_ = false;
        }
        std::vector<pollfd> fds = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        for (const auto& [a, b] : pairs) {
            fds.push_back({a, POLLIN, 0});
            fds.push_back({b, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
        if (fds[1].revents) {
            char buffer[64];
            [[maybe_unused]] auto n = ::read(wakeFds_[0], buffer, sizeof(buffer));
        }
        // Only the pairs polled above have entries in fds; one accepted now waits for the next poll.
        const std::size_t polled = pairs.size();
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in target{};
                target.sin_family = AF_INET;
                target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                target.sin_port = htons(static_cast<uint16_t>(targetPort_));
                if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0) {
                    pairs.emplace_back(client, server);
                    ++accepted_;
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
        }
        std::vector<bool> dead(pairs.size(), false);
        for (std::size_t i = 0; i < polled; ++i) {
            for (int side = 0; side < 2; ++side) {
                const pollfd& fd = fds[2 + 2 * i + static_cast<std::size_t>(side)];
                if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[16384];
                const ssize_t n = ::read(fd.fd, buffer, sizeof(buffer));
                if (n <= 0) {
                    dead[i] = true;
                    continue;
                }
                const int to = side == 0 ? pairs[i].second : pairs[i].first;
                ssize_t sent = 0;
                while (sent < n) {
                    const ssize_t m = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
                    if (m <= 0) break;
                    sent += m;
                }
                if (sent < n) dead[i] = true;
            }
        }
        for (std::size_t i = pairs.size(); i-- > 0;) {
            if (!dead[i]) continue;
            closePair(pairs[i]);
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& pair : pairs) closePair(pair);
}

EmulatorEnvironment::EmulatorEnvironment(bool auth, bool firestore) : wantAuth_(auth), wantFirestore_(firestore) {}

EmulatorEnvironment::~EmulatorEnvironment() = default;

void EmulatorEnvironment::SetUp() {
    // A failure here is kept for the tests to report: gtest would mark every test skipped
    // after a failed global set-up, and a skipped test does not fail the run.
    folder_ = std::make_unique<TempFolder>("gridracer-emulators");
    // A port can still be taken by another process between our check and the emulator's
    // bind; the emulator then exits at once and is started again on new ports.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::string error;
        bool authUp = !wantAuth_ || auth_.process.Running();
        bool firestoreUp = !wantFirestore_ || firestore_.process.Running();
        // Both are spawned first and awaited together, so their start-ups overlap.
        if (!authUp && !StartAuthEmulator(auth_, folder_->Path(), error)) return (void)(error_ = error);
        if (!firestoreUp && !StartFirestoreEmulator(firestore_, folder_->Path(), error)) return (void)(error_ = error);
        if (!authUp) {
            authUp = WaitUntilReady(auth_, "http://" + auth_.host + "/", "All emulators ready", std::chrono::seconds(90), error);
            if (!authUp) error_ = "Authentication emulator: " + error;
        }
        if (!firestoreUp) {
            firestoreUp = WaitUntilReady(firestore_, "http://" + firestore_.host + "/", "Dev App Server is now running",
                                         std::chrono::seconds(90), error);
            if (!firestoreUp) error_ = "Cloud Firestore emulator: " + error;
        }
        if (authUp && firestoreUp) break;
        if (attempt == 3) return;
    }
    authHost_ = auth_.host;
    firestoreHost_ = firestore_.host;
    ready_ = true;
    if (std::getenv("GRIDRACER_EMULATOR_TIMES")) {
        std::printf("emulator start-up: auth %lld ms, firestore %lld ms\n", static_cast<long long>(auth_.startup.count()),
                    static_cast<long long>(firestore_.startup.count()));
    }
}

void EmulatorEnvironment::TearDown() {
    auth_.process.Stop();
    firestore_.process.Stop();
    folder_.reset();
}

bool EmulatorEnvironment::ready_ = false;
std::string EmulatorEnvironment::error_ = "the emulators were not started";
std::string EmulatorEnvironment::authHost_;
std::string EmulatorEnvironment::firestoreHost_;

}  // namespace cloudtest
