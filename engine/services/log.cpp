#include "engine/services/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

std::atomic<bool> quiet{false};

}  // namespace

void Log::Info(std::string_view line) {
    std::lock_guard lock(LogMutex());
    if (CurrentSink()) CurrentSink()(line);
    if (quiet.load()) return;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

void Log::SetQuiet(bool value) { quiet.store(value); }

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
    for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
