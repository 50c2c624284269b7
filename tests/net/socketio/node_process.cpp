#include "tests/net/socketio/node_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sio_test {

std::string SourceDir() { return GRIDRACER_SOURCE_DIR; }

std::string ScriptPath(const std::string& name) {
    return SourceDir() + "/tests/net/socketio/" + name;
}

NodeProcess::NodeProcess(const std::string& script, const std::vector<std::string>& args) {
    // A script that died must fail a test, not kill the test process on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);

    std::vector<std::string> argv = {"node", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "node", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error(std::string("cannot start node: ") + std::strerror(rc));
    }
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    reader_ = std::thread([this] { ReadLoop(); });
}

NodeProcess::~NodeProcess() {
    Kill(SIGKILL);
    if (reader_.joinable()) reader_.join();
    if (stdoutFd_ >= 0) close(stdoutFd_);
    if (stdinFd_ >= 0) close(stdinFd_);
}

void NodeProcess::ReadLoop() {
    std::string partial;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        partial.append(buffer, static_cast<std::size_t>(n));
        std::size_t newline;
        while ((newline = partial.find('\n')) != std::string::npos) {
            const std::string line = partial.substr(0, newline);
            partial.erase(0, newline + 1);
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            std::lock_guard lock(mutex_);
            lines_.push_back(parsed.is_discarded() ? nlohmann::json(line) : std::move(parsed));
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    eof_ = true;
    changed_.notify_all();
}

int NodeProcess::WaitForPort(std::chrono::milliseconds timeout) {
    const auto line = WaitFor([](const nlohmann::json& j) { return j.is_object() && j.contains("port"); },
                              timeout);
    return line.is_null() ? -1 : line["port"].get<int>();
}

nlohmann::json NodeProcess::WaitFor(const std::function<bool(const nlohmann::json&)>& match,
                                    std::chrono::milliseconds timeout, std::size_t* cursor) {
    std::size_t start = cursor ? *cursor : 0;
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (std::size_t i = start; i < lines_.size(); ++i) {
            if (match(lines_[i])) {
                if (cursor) *cursor = i + 1;
                return lines_[i];
            }
        }
        start = lines_.size();
        if (eof_) return nullptr;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look at lines that arrived with the timeout.
            for (std::size_t i = start; i < lines_.size(); ++i) {
                if (match(lines_[i])) {
                    if (cursor) *cursor = i + 1;
                    return lines_[i];
                }
            }
            return nullptr;
        }
    }
}

std::vector<nlohmann::json> NodeProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void NodeProcess::Send(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(stdinFd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

void NodeProcess::Kill(int signal) {
    if (reaped_ || pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

bool NodeProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (reaped_) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace sio_test
