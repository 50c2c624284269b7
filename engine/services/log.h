#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The developer log: plain lines at information level, written to standard error. Tests may
// capture the lines through a sink.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    static void Info(std::string_view line);

    // Streams all arguments into one line: Log::Line("loaded ", n, " saves").
    template <typename... Args>
    static void Line(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        Info(out.str());
    }

    // Replaces the output (null restores standard error). Returns the previous sink.
    static Sink SetSink(Sink sink);

    // Turns the standard-error output off (the sink still receives lines); the headless
    // command line uses it to keep its own output clean.
    static void SetQuiet(bool quiet);
};

// Captures log lines for the lifetime of the object; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line logged since construction, in order.
    const std::vector<std::string>& Lines() const { return lines_; }
    // True when some line contains the text.
    bool Contains(std::string_view text) const;

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace engine
