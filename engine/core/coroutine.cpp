#include "engine/core/coroutine.h"

#include "engine/core/time.h"

namespace engine {
namespace detail {

void BeginWait(RoutineState& state, RoutineState::Wait wait, double seconds) {
    state.wait = wait;
    state.suspendedFrame = Time::frameCount();
    if (wait == RoutineState::Wait::ScaledTime) state.until = Time::time() + seconds;
    if (wait == RoutineState::Wait::RealTime) state.until = Time::unscaledTime() + seconds;
}

}  // namespace detail

bool CoroutineHandle::done() const {
    auto state = state_.lock();
    return !state || state->done || state->stopped;
}

void CoroutineHandle::Stop() const {
    if (auto state = state_.lock()) state->stopped = true;
}

}  // namespace engine
