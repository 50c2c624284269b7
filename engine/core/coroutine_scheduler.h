#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/coroutine.h"

namespace engine {

class Component;

// Runs started coroutines at their wait points; one per engine.
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the coroutine up to its first wait; owner (may be null) ends it when destroyed
    // or deactivated.
    CoroutineHandle Start(Coroutine routine, Component* owner);
    // Resumes every coroutine whose frame, time or condition wait is over.
    void ResumeFrameWaits();
    // Resumes every coroutine waiting for the end of the frame.
    void ResumeEndOfFrameWaits();
    // Ends the coroutines of one owner (all when owner is null and all is true).
    void StopOwnedBy(const Component* owner);
    void StopAll();
    std::size_t Running() const;

private:
    void Resume(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    void Collect();

    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    int resumeDepth_ = 0;
};

}  // namespace engine
