#pragma once

// Runs a Node.js script as a child process for the Socket.IO tests: the scripts print one JSON
// object per line on stdout (the first is {"port":N}) and read commands from stdin.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/types.h>

namespace sio_test {

// The repository root, for finding the scripts.
std::string SourceDir();

// Path of a script in tests/net/socketio.
std::string ScriptPath(const std::string& name);

class NodeProcess {
public:
    // Starts `node <script> <args...>`; node must be on PATH.
    NodeProcess(const std::string& script, const std::vector<std::string>& args = {});
    // Kills the process if it still runs.
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    // Waits for the {"port":N} line; -1 when none came in time.
    int WaitForPort(std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // Waits until some stdout line (parsed as JSON) satisfies match, looking at lines from
    // *cursor on and moving *cursor past the match. Returns the matching line, or null.
    nlohmann::json WaitFor(const std::function<bool(const nlohmann::json&)>& match,
                           std::chrono::milliseconds timeout, std::size_t* cursor = nullptr);

    // Every stdout line so far, parsed (lines that are not JSON become strings).
    std::vector<nlohmann::json> Lines() const;

    // Writes one line to the script's stdin.
    void Send(const std::string& line);

    // Sends a signal and waits for the process to end.
    void Kill(int signal);
    // Waits for the process to end by itself; false on timeout.
    bool WaitForExit(std::chrono::milliseconds timeout);

private:
    void ReadLoop();

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<nlohmann::json> lines_;
    bool eof_ = false;
    bool reaped_ = false;
};

}  // namespace sio_test
