#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;

// Work that spans frames, written as a C++20 coroutine:
//
//   Coroutine Blink() { co_await Seconds{0.5f}; ...; co_await NextFrame{}; }
//   component.StartCoroutine(Blink());
//
// A started coroutine runs at once up to its first wait. Waits resume after the Update step
// of a later frame (NextFrame, Seconds, SecondsRealtime, WaitUntil) or at the end of the
// frame (EndOfFrame). Awaiting another Coroutine runs it to completion inside this one.

// Resume on the next frame.
struct NextFrame {};
// Resume at the end of this frame, after LateUpdate and before rendering finishes.
struct EndOfFrame {};
// Resume after this many seconds of scaled game time (stands still while the time scale is 0).
struct Seconds {
    float value;
};
// Resume after this many seconds of real time.
struct SecondsRealtime {
    float value;
};
// Resume on the first frame in which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {

// The shared state of one started coroutine and all the coroutines it awaits.
struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Until };

    std::coroutine_handle<> leaf;   // innermost suspended frame; resumed next
    std::coroutine_handle<> top;    // outermost frame, owned by the scheduler
    Wait wait = Wait::None;
    double until = 0.0;             // for timed waits: the clock value to wait for
    long long suspendedFrame = 0;   // frame in which the wait began
    std::function<bool()> condition;
    bool done = false;
    bool stopped = false;
    Component* owner = nullptr;     // the owning component, if any
    std::weak_ptr<Object*> ownerAlive;
};

void BeginWait(RoutineState& state, RoutineState::Wait wait, double seconds);

}  // namespace detail

class Coroutine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                promise_type& promise = self.promise();
                if (promise.parent) {
                    promise.state->leaf = promise.parent;
                    return promise.parent;
                }
                if (promise.state) promise.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Waits of one kind or another.
        struct WaitAwaiter {
            explicit WaitAwaiter(detail::RoutineState::Wait kind, double duration = 0.0, std::function<bool()> until = {})
                : wait(kind), seconds(duration), condition(std::move(until)) {}
            detail::RoutineState::Wait wait;
            double seconds = 0.0;
            std::function<bool()> condition;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) {
                detail::RoutineState& state = *self.promise().state;
                state.leaf = self;
                state.condition = std::move(condition);
                detail::BeginWait(state, wait, seconds);
            }
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame) { return WaitAwaiter(detail::RoutineState::Wait::NextFrame); }
        WaitAwaiter await_transform(EndOfFrame) { return WaitAwaiter(detail::RoutineState::Wait::EndOfFrame); }
        WaitAwaiter await_transform(Seconds s) { return WaitAwaiter(detail::RoutineState::Wait::ScaledTime, s.value); }
        WaitAwaiter await_transform(SecondsRealtime s) { return WaitAwaiter(detail::RoutineState::Wait::RealTime, s.value); }
        WaitAwaiter await_transform(WaitUntil w) {
            return WaitAwaiter(detail::RoutineState::Wait::Until, 0.0, std::move(w.condition));
        }
        Coroutine&& await_transform(Coroutine&& child) { return std::move(child); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Coroutine() { Destroy(); }

    // Awaiting a child coroutine: it runs inside the awaiting one and shares its waits.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) {
        promise_type& child = handle_.promise();
        child.state = parent.promise().state;
        child.parent = parent;
        child.state->leaf = handle_;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

    // Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

// Names a started coroutine, to stop it or ask whether it has finished.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    // True once the coroutine has returned or was stopped (also for an empty handle).
    bool done() const;
    void Stop() const;

private:
    friend class CoroutineScheduler;
    std::weak_ptr<detail::RoutineState> state_;
};

}  // namespace engine
