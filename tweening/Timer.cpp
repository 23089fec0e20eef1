/*
 * Runs a timer as a tween whose update and complete callbacks lead back to TimerTick and TimerEnd.
 * Setup stores the settings, and each Start builds a new tween from them. Those callbacks capture
 * the timer's address, so a timer must be stopped before it moves or is destroyed. Timers from the
 * static Start also carry the _pooled mark, which sends them back to the pool when they end.
 */
#include "tweening/Timer.h"

#include <stdexcept>
#include <utility>

#include "tweening/FreeListPool.h"

namespace tether {

namespace {
FreeListPool<Timer>& Pool() { return FreeListPool<Timer>::Immortal(); }
}  // namespace

Timer Timer::Create(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
                    UpdateType updateType, bool ignoreTimescale) {
    Timer timer;
    timer.Setup(duration, std::move(onTimerEnded), std::move(onTimerTick), updateType, ignoreTimescale);
    return timer;
}

bool Timer::Start(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
                  UpdateType updateType, bool ignoreTimescale) {
    Timer* timer = Pool().Acquire();
    timer->Setup(duration, std::move(onTimerEnded), std::move(onTimerTick), updateType, ignoreTimescale);
    timer->_pooled = true;
    if (timer->Start()) return true;
    timer->ReturnToPool();
    return false;
}

void Timer::ReturnToPool() {
    // Dropping the callbacks frees what they captured while the timer lies idle.
    _onEnd = nullptr;
    _onTick = nullptr;
    _tweenHandle = TweenHandle();
    _pooled = false;
    Pool().Release(this);
}

Timer::Timer(Timer&& other) noexcept { *this = std::move(other); }

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this == &other) return *this;
    Stop();
    // The source's tween would go on calling the old address, so it is stopped and not carried
    // over. The new timer keeps the settings and elapsed time but has to be started again.
    other.Stop();
    _onEnd = std::move(other._onEnd);
    _onTick = std::move(other._onTick);
    _duration = other._duration;
    _ignoreTimescale = other._ignoreTimescale;
    _updateType = other._updateType;
    _elapsedTime = other._elapsedTime;
    _pooled = false;
    _tweenHandle = TweenHandle();
    return *this;
}

Timer::~Timer() { Stop(); }

void Timer::Setup(float duration, TimerEndCallback onEnd, TimerTickCallback onTick, UpdateType updateType,
                  bool ignoreTimescale) {
    _onEnd = std::move(onEnd);
    _onTick = std::move(onTick);
    _duration = duration;
    _updateType = updateType;
    _ignoreTimescale = ignoreTimescale;
    _elapsedTime = 0.0f;
}

// A paused tween still counts as running. A completing tween is marked stopped before its complete
// callback, so the end callback sees false here and may call Start.
bool Timer::IsRunning() const {
    const Tween* t = _tweenHandle.GetValue();
    return t && !t->Stopped();
}

bool Timer::Start() {
    if (IsRunning()) return false;
    _elapsedTime = 0.0f;
    TweenHandle handle = Tween::Create(_duration);
    handle.SetIgnoreTimescale(_ignoreTimescale)
        .AddOnUpdate([this](Tween& t) { TimerTick(t); })
        .AddOnComplete([this](Tween& t) { TimerEnd(t); });
    handle.Push(_updateType);
    _tweenHandle = handle;
    return true;
}

bool Timer::Stop() {
    if (!IsRunning()) return false;
    // Passing false skips the complete callback, and with it TimerEnd. The elapsed time stays
    // readable until the next Start.
    _tweenHandle.GetValue()->Stop(false);
    return true;
}

bool Timer::Restart() {
    const bool stopped = Stop();
    const bool started = Start();
    return stopped && started;
}

// The tween takes its duration at Start, so a change could not reach a run in progress.
void Timer::SetDuration(float duration) {
    if (IsRunning()) throw std::logic_error("Can't set timer duration while it running");
    _duration = duration;
}

void Timer::TimerTick(Tween& tween) {
    // The last tick comes before the end callback and may pass the duration: at 0.98 of 1 second,
    // a step of 0.05 reports 1.03.
    _elapsedTime = tween.Time();
    if (_onTick) _onTick(*this, _elapsedTime);
}

void Timer::TimerEnd(Tween&) {
    if (_onEnd) _onEnd(*this);
    // A fire-and-forget timer goes back to the pool after its end callback, unless that
    // callback started it again.
    if (_pooled && !IsRunning()) ReturnToPool();
}

}  // namespace tether
