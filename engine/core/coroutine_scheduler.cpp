#include "engine/core/coroutine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/services/log.h"

namespace engine {

using detail::RoutineState;

namespace {
constexpr double kTimeSlack = 1e-6;
}

CoroutineScheduler::~CoroutineScheduler() { StopAll(); }

CoroutineHandle CoroutineScheduler::Start(Coroutine routine, Component* owner) {
    Coroutine::Handle top = routine.Release();
    if (!top) return {};
    auto state = std::make_shared<RoutineState>();
    state->top = top;
    state->leaf = top;
    state->owner = owner;
    if (owner) state->ownerAlive = owner->AliveToken();
    top.promise().state = state.get();
    routines_.push_back(state);
    Resume(*state);
    CoroutineHandle handle{state};
    Collect();
    return handle;
}

void CoroutineScheduler::Resume(RoutineState& state) {
    state.wait = RoutineState::Wait::None;
    state.condition = nullptr;
    std::coroutine_handle<> leaf = state.leaf;
    ++resumeDepth_;
    leaf.resume();
    --resumeDepth_;
    if (state.done) {
        auto top = Coroutine::Handle::from_address(state.top.address());
        if (top.promise().error) {
            try {
                std::rethrow_exception(top.promise().error);
            } catch (const std::exception& error) {
                Log::Line("Coroutine ended with an error: ", error.what());
            } catch (...) {
                Log::Info("Coroutine ended with an unknown error");
            }
        }
    }
}

void CoroutineScheduler::ResumeFrameWaits() {
    const long long frame = Time::frameCount();
    // Routines started while resuming wait for a later frame; iterate over a snapshot.
    auto snapshot = routines_;
    for (auto& state : snapshot) {
        if (state->done || state->stopped) continue;
        if (state->owner) {
            auto alive = state->ownerAlive.lock();
            if (!alive || !*alive || !state->owner->gameObject().activeInHierarchy()) {
                state->stopped = true;
                continue;
            }
        }
        bool ready = false;
        switch (state->wait) {
            case RoutineState::Wait::NextFrame: ready = state->suspendedFrame < frame; break;
            // Frame times are floats: a wait of 0.1 s ends after five frames of 0.02 s even
            // though their sum falls short of 0.1 by rounding.
            case RoutineState::Wait::ScaledTime: ready = state->suspendedFrame < frame && Time::time() + kTimeSlack >= state->until; break;
            case RoutineState::Wait::RealTime: ready = state->suspendedFrame < frame && Time::unscaledTime() + kTimeSlack >= state->until; break;
            case RoutineState::Wait::Until: ready = state->suspendedFrame < frame && (!state->condition || state->condition()); break;
            case RoutineState::Wait::EndOfFrame:
            case RoutineState::Wait::None: break;
        }
        if (ready) Resume(*state);
    }
    Collect();
}

void CoroutineScheduler::ResumeEndOfFrameWaits() {
    auto snapshot = routines_;
    for (auto& state : snapshot) {
        if (state->done || state->stopped || state->wait != RoutineState::Wait::EndOfFrame) continue;
        if (state->owner) {
            auto alive = state->ownerAlive.lock();
            if (!alive || !*alive) {
                state->stopped = true;
                continue;
            }
        }
        Resume(*state);
    }
    Collect();
}

void CoroutineScheduler::StopOwnedBy(const Component* owner) {
    for (auto& state : routines_) {
        if (state->owner == owner) state->stopped = true;
    }
}

void CoroutineScheduler::StopAll() {
    for (auto& state : routines_) state->stopped = true;
    Collect();
}

std::size_t CoroutineScheduler::Running() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                   [](const auto& s) { return !s->done && !s->stopped; }));
}

void CoroutineScheduler::Finish(RoutineState& state) {
    if (state.top) state.top.destroy();
    state.top = {};
    state.leaf = {};
}

void CoroutineScheduler::Collect() {
    // A running frame must never be destroyed under itself.
    if (resumeDepth_ > 0) return;
    auto finished = std::stable_partition(routines_.begin(), routines_.end(),
                                          [](const auto& s) { return !s->done && !s->stopped; });
    std::vector<std::shared_ptr<RoutineState>> ended(finished, routines_.end());
    routines_.erase(finished, routines_.end());
    // Destroying frames may run destructors that touch the scheduler; do it after erasing.
    for (auto& state : ended) Finish(*state);
}

}  // namespace engine
