/*
 * Runs coroutines in steps between their waits. Start wraps a coroutine in a shared RoutineState
 * and resumes it; each co_await passes through await_transform, which records in that state what
 * is awaited and suspends, or lets the body run on if the wait is already met. The engine loop's
 * three passes pick states whose wait is over and give them to Resume, while Finish marks a
 * routine ended and wakes those awaiting it. Ended states stay listed until a sweep, so routines
 * can start and stop others during a pass.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tether {

RoutineState::~RoutineState() {
    // Covers a frame that Finish left alone, such as that of a routine stopped during its own
    // step.
    if (handle) handle.destroy();
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->done;
}

void RoutineHandle::Stop() {
    auto s = _state.lock();
    if (!s || s->done) return;
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->Finish(*s);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // A coroutine held here was never started, and overwriting its handle would leak the
        // frame.
        if (_handle) _handle.destroy();
        _handle = std::exchange(o._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();  // made but never started
}

// ---- waits --------------------------------------------------------------------------------

namespace {
Routine::Suspend Wait(RoutineState* s, RoutineState::Wait kind) {
    s->wait = kind;
    s->frame = Time::FrameCount();
    return {};
}
}  // namespace

// The exception ends here, so the coroutine goes on to its final suspend point and Resume finishes
// it like a normal return, waking its waiters.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("A routine threw: ") + e.what());
    } catch (...) {
        Log::Exception("A routine threw");
    }
}

Routine::Suspend Routine::promise_type::await_transform(WaitNextFrame) { return Wait(state, RoutineState::Wait::NextFrame); }
Routine::Suspend Routine::promise_type::await_transform(WaitEndOfFrame) { return Wait(state, RoutineState::Wait::EndOfFrame); }
Routine::Suspend Routine::promise_type::await_transform(WaitFixedStep) { return Wait(state, RoutineState::Wait::FixedStep); }

Routine::Suspend Routine::promise_type::await_transform(WaitSeconds w) {
    auto r = Wait(state, RoutineState::Wait::Seconds);
    // The deadline is fixed when the wait begins: 0.5 seconds awaited at time 10 gives 10.5, and
    // the first update pass at or after that resumes the routine.
    state->until = Time::TimeSinceStart() + double(w.seconds);
    return r;
}

Routine::Suspend Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    auto r = Wait(state, RoutineState::Wait::SecondsRealtime);
    state->until = Time::UnscaledTimeSinceStart() + double(w.seconds);
    return r;
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    // Ready means the body runs on without suspending. An empty condition counts as met, since
    // calling an empty std::function throws.
    if (!w.condition || w.condition()) return {true};
    auto r = Wait(state, RoutineState::Wait::Until);
    state->condition = std::move(w.condition);
    state->conditionValue = true;
    return r;
}

Routine::Suspend Routine::promise_type::await_transform(WaitWhile w) {
    if (!w.condition || !w.condition()) return {true};
    auto r = Wait(state, RoutineState::Wait::Until);
    state->condition = std::move(w.condition);
    // Shares the Until kind, with the wait over once the condition returns false.
    state->conditionValue = false;
    return r;
}

Routine::Suspend Routine::promise_type::await_transform(Routine child) {
    Component* host = state->host.Get();
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    if (!host || !scheduler) return {true};
    // Start runs the child up to its first wait. If the child ends there, its state is already
    // done and the parent continues without suspending.
    return await_transform(scheduler->Start(*host, std::move(child)));
}

Routine::Suspend Routine::promise_type::await_transform(const RoutineHandle& other) {
    auto target = other.State();
    if (!target || target->done) return {true};
    auto r = Wait(state, RoutineState::Wait::Routine);
    // Keeps the awaited state's done flag readable even after the scheduler drops that state from
    // its list.
    state->awaited = target;
    target->waiters.push_back(state->self);  // woken the moment the awaited routine ends
    return r;
}

Routine::Suspend Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    if (!op || op->IsDone()) return {true};
    auto r = Wait(state, RoutineState::Wait::Operation);
    state->operation = std::move(op);
    return r;
}

// ---- scheduler ----------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineScheduler* RoutineScheduler::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Routines() : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->self = state;
    state->host = Ref<Component>(&host);
    // Must be set before the first Resume, because the body's first co_await writes its wait
    // through this pointer.
    h.promise().state = state.get();
    _routines.push_back(state);
    Resume(state);  // runs at once up to the first wait
    return RoutineHandle(state);
}

bool RoutineScheduler::HostGone(const RoutineState& s) const {
    const Component* host = s.host.Get();
    // A deactivated object ends its routines for good; reactivating it does not bring them back.
    return !host || host->IsDestroying() || !host->GetGameObject().IsActiveInHierarchy();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& keep) {
    RoutineState& s = *keep;
    // The running check stops a routine from being re-entered from within its own step.
    if (s.done || s.running) return;
    if (HostGone(s)) {
        Finish(s);
        return;
    }
    // The old wait is cleared before resuming, because the body may record its next wait during
    // resume() and clearing afterwards would wipe it.
    s.wait = RoutineState::Wait::None;
    s.condition = nullptr;
    s.awaited.reset();
    s.operation.reset();
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.done) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.done) return;
    // Set before any waiter runs, so a nested Finish on this state returns at once.
    s.done = true;
    _sweepNeeded = true;
    // The frame is freed here unless it is the one running; then Resume frees it on return.
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = nullptr;
    }
    auto waiters = std::move(s.waiters);
    // Waiters run inside this call, not in a later pass, so one ending can set off a chain of
    // others.
    for (auto& w : waiters)
        if (auto waiter = w.lock())
            if (!waiter->done && waiter->wait == RoutineState::Wait::Routine) Resume(waiter);
}

bool RoutineScheduler::Ready(RoutineState& s) const {
    using W = RoutineState::Wait;
    switch (s.wait) {
        // A wait begun in frame 7 is met from frame 8 on, so a second pass in frame 7 would not
        // resume it.
        case W::NextFrame: return Time::FrameCount() > s.frame;
        case W::Seconds: return Time::TimeSinceStart() >= s.until;
        case W::SecondsRealtime: return Time::UnscaledTimeSinceStart() >= s.until;
        case W::Until: return s.condition() == s.conditionValue;
        case W::Routine: return !s.awaited || s.awaited->done;
        case W::Operation: return !s.operation || s.operation->IsDone();
        default: return false;
    }
}

template <typename Pred>
void RoutineScheduler::ResumeWhere(Pred pred) {
    // Routines started while resuming wait for the next pass.
    const std::size_t count = _routines.size();
    // The size is checked again because a resumed routine may call StopAll, whose sweep shortens
    // the list.
    for (std::size_t i = 0; i < count && i < _routines.size(); ++i) {
        // A copy, since a routine started during Resume can make the vector move its storage.
        std::shared_ptr<RoutineState> s = _routines[i];
        if (s->done || s->running) continue;
        if (HostGone(*s)) {
            Finish(*s);
            continue;
        }
        if (pred(*s)) Resume(s);
    }
    Sweep();
}

void RoutineScheduler::ResumeAfterFixedStep() {
    ResumeWhere([](RoutineState& s) { return s.wait == RoutineState::Wait::FixedStep; });
}

void RoutineScheduler::ResumeAfterUpdate() {
    ResumeWhere([this](RoutineState& s) {
        return s.wait != RoutineState::Wait::FixedStep && s.wait != RoutineState::Wait::EndOfFrame && Ready(s);
    });
}

void RoutineScheduler::ResumeAtEndOfFrame() {
    ResumeWhere([](RoutineState& s) { return s.wait == RoutineState::Wait::EndOfFrame; });
}

void RoutineScheduler::StopAll(const Component& host) {
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = _routines[i];
        // Compares stored ids, which match even when the weak reference already reads as empty.
        // The ended states stay listed until a later sweep.
        if (!s->done && s->host.Id() == host.GetId()) Finish(*s);
    }
}

void RoutineScheduler::StopAll() {
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = _routines[i];
        if (!s->done) Finish(*s);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!_sweepNeeded) return;
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done && !s->running; });
    _sweepNeeded = false;
}

}  // namespace tether
