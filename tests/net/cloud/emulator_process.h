#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/main_thread_queue.h"

namespace cloudtest {

// The Firebase project every test talks to; "demo-" projects never reach real services.
inline constexpr const char* kProject = "demo-gridracer";

// A fresh folder under the system temp folder, removed by the destructor.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "gridracer-cloud");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A loopback TCP port that was free a moment ago.
int FreePort();

// A child process in its own process group, killed with its group when the object goes away
// (and by the kernel if the test process dies first).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `argv` in `workDir` with extra environment entries "NAME=value"; output goes to `logFile`.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
               const std::vector<std::string>& extraEnv, const std::filesystem::path& logFile);
    bool Running();
    void Stop();

private:
    int pid_ = -1;
};

// One running emulator: its process, address and start-up time.
struct Emulator {
    ChildProcess process;
    // "127.0.0.1:PORT".
    std::string host;
    // When the process was spawned, and from then to the first successful answer.
    std::chrono::steady_clock::time_point spawned;
    std::chrono::milliseconds startup{0};
    std::filesystem::path log;
};

// Starts the Authentication emulator (firebase-tools, emulators:start --only auth) in `folder`
// or the Firestore emulator jar with the project's firestore.rules, without waiting.
// `error` explains what is missing when a start fails.
bool StartAuthEmulator(Emulator& emulator, const std::filesystem::path& folder, std::string& error);
bool StartFirestoreEmulator(Emulator& emulator, const std::filesystem::path& folder, std::string& error);
// Waits until the emulator answers `url` and its log holds `readyLine`.
bool WaitUntilReady(Emulator& emulator, const std::string& url, const std::string& readyLine, std::chrono::seconds limit,
                    std::string& error);

// Synchronous HTTP for test set-up (not the code under test): returns the status, fills `body`.
long HttpCall(const std::string& method, const std::string& url, const std::string& body,
              const std::vector<std::string>& headers, std::string* responseBody = nullptr);

// Drains `queue` until `done` holds or `limit` passes; true when it held.
bool DrainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(30));
// Drains `queue` for `span`, for checks that nothing (more) arrives.
void DrainFor(engine::MainThreadQueue& queue, std::chrono::milliseconds span);

// An unsigned JWT ("alg": "none") with the given JSON claims: the emulator's stand-in for a
// Google or Apple ID token.
std::string FakeIdToken(const std::string& claimsJson);
// The claims of a JWT as JSON text; empty when it is not one.
std::string JwtClaims(const std::string& token);
// Random letters and digits, for unique names.
std::string RandomName(int length = 12);

// A loopback TCP forwarder in front of a server, so that a test can cut live connections.
class TcpProxy {
public:
    explicit TcpProxy(int targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int Port() const { return port_; }
    // Closes every connection open now; new ones are still accepted and forwarded.
    void DropAll();
    // Connections accepted so far.
    int Accepted() const { return accepted_.load(); }

private:
    void Run();

    int targetPort_;
    int port_ = 0;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// Starts the emulators a test binary needs once for the whole binary and stops them at the end.
// Register it from the binary's main or a global: testing::AddGlobalTestEnvironment.
class EmulatorEnvironment : public testing::Environment {
public:
    EmulatorEnvironment(bool auth, bool firestore);
    ~EmulatorEnvironment() override;
    void SetUp() override;
    void TearDown() override;

    // True once every wanted emulator answered.
    static bool Ready() { return ready_; }
    // Why they are not ready.
    static const std::string& Error() { return error_; }
    // "127.0.0.1:PORT" of the running emulators.
    static const std::string& AuthHost() { return authHost_; }
    static const std::string& FirestoreHost() { return firestoreHost_; }

private:
    bool wantAuth_;
    bool wantFirestore_;
    std::unique_ptr<TempFolder> folder_;
    Emulator auth_;
    Emulator firestore_;
    static bool ready_;
    static std::string error_;
    static std::string authHost_;
    static std::string firestoreHost_;
};

}  // namespace cloudtest
