#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Hands results of background work (network threads, loaders) to the main thread. Any thread
// may post; the main thread drains once per frame and runs the work in the order it was posted.
class MainThreadQueue {
public:
    using Work = std::function<void()>;

    // Queues work for the next drain. Safe from any thread.
    void Post(Work work);

    // Runs everything queued so far, oldest first, on the calling (main) thread. Work posted
    // while draining waits for the next drain, so one frame never spins forever.
    std::size_t Drain();

    // Number of queued items; for tests and diagnostics.
    std::size_t Pending() const;

    // The engine's queue, drained by the frame loop.
    static MainThreadQueue& Main();

private:
    mutable std::mutex mutex_;
    std::deque<Work> queue_;
};

}  // namespace engine
