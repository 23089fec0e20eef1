#pragma once
// Frame routines: C++20 coroutines hosted on a component.
//
//     Routine Blink(Renderer& r) {
//         while (true) {
//             r.SetVisible(!r.IsVisible());
//             co_await WaitSeconds{0.5f};
//         }
//     }
//     component.StartRoutine(Blink(renderer));
//
// A routine runs at once up to its first wait. It ends when its body returns, when Stop is
// called, or when its host component is destroyed or the host's object deactivated. Awaiting
// another Routine starts it on the same host and resumes when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace tether {

class Component;
class AsyncOperation;

// Resume in the next frame, after the frame updates.
struct WaitNextFrame {};
// Resume at the end of this frame, after rendering.
struct WaitEndOfFrame {};
// Resume after the next physics step.
struct WaitFixedStep {};
// Resume once this much scaled time has passed (never while the time scale is 0).
struct WaitSeconds {
    float seconds;
};
// Resume once this much real time has passed.
struct WaitSecondsRealtime {
    float seconds;
};
// Resume in the first frame in which the condition holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, FixedStep, Seconds, SecondsRealtime, Until, Routine, Operation };

    std::coroutine_handle<> handle;
    std::weak_ptr<RoutineState> self;
    Ref<Component> host;
    Wait wait = Wait::None;
    std::uint64_t frame = 0;       // frame in which the wait began
    double until = 0.0;            // Seconds / SecondsRealtime deadline
    std::function<bool()> condition;
    bool conditionValue = true;    // Until: resume when condition() == conditionValue
    std::shared_ptr<RoutineState> awaited;
    std::shared_ptr<AsyncOperation> operation;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool running = false;
    bool done = false;

    ~RoutineState();
};

// A handle to a started routine; empty once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const;
    // Ends the routine; waits on it resume as if it had finished.
    void Stop();
    std::shared_ptr<RoutineState> State() const { return _state.lock(); }

private:
    std::weak_ptr<RoutineState> _state;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Suspend {
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;  // set when started

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        Suspend await_transform(WaitNextFrame);
        Suspend await_transform(WaitEndOfFrame);
        Suspend await_transform(WaitFixedStep);
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(WaitSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        Suspend await_transform(Routine child);
        Suspend await_transform(const RoutineHandle& other);
        Suspend await_transform(std::shared_ptr<AsyncOperation> op);
    };

    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Gives up the coroutine to the scheduler.
    Handle Release() { return std::exchange(_handle, nullptr); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

// Owns and resumes every routine. One per Engine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component& host, Routine routine);
    void StopAll(const Component& host);
    void StopAll();
    std::size_t Count() const { return _routines.size(); }

    // Called by the engine loop at its points of the frame.
    void ResumeAfterFixedStep();
    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

    static RoutineScheduler* Current();

private:
    friend class RoutineHandle;
    friend struct Routine::promise_type;
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);
    bool HostGone(const RoutineState& s) const;
    bool Ready(RoutineState& s) const;
    template <typename Pred>
    void ResumeWhere(Pred pred);
    void Sweep();

    std::vector<std::shared_ptr<RoutineState>> _routines;
    bool _sweepNeeded = false;
};

}  // namespace tether
