#pragma once
// Calls back after a number of seconds, and at every step in between. Each start runs a new
// linear tween on the timer's engine; a timer can be started again after it ends or stops.
//
//     Timer::Start(2.0f, [](Timer&) { SpawnWave(); });   // fire and forget, pooled
#include "tweening/TweenDelegates.h"
#include "tweening/TweenHandle.h"
#include "tweening/UpdateType.h"

namespace tether {

class Timer {
public:
    // A new, stopped timer. Missing callbacks do nothing.
    static Timer Create(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick = nullptr,
                        UpdateType updateType = UpdateType::Update, bool ignoreTimescale = false);
    // A fire-and-forget timer from the class-wide pool: it returns there after its end
    // callback. Answers whether it started.
    static bool Start(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick = nullptr,
                      UpdateType updateType = UpdateType::Update, bool ignoreTimescale = false);

    Timer() = default;
    // The timer owns its callbacks, which receive it by reference: it does not move or copy
    // while running, so a running timer is stopped when it goes away.
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // False when already running.
    bool Start();
    // Stop then Start; true only if both succeeded (a timer that was not running starts and
    // answers false).
    bool Restart();
    // Ends the run without the end callback; false when not running.
    bool Stop();

    bool IsRunning() const;
    float Duration() const { return _duration; }
    // Raises "Can't set timer duration while it running" while running.
    void SetDuration(float duration);
    // Seconds into the current run, as of the last step.
    float ElapsedTime() const { return _elapsedTime; }

private:
    void Setup(float duration, TimerEndCallback onEnd, TimerTickCallback onTick, UpdateType updateType,
               bool ignoreTimescale);
    void TimerTick(Tween& tween);
    void TimerEnd(Tween& tween);
    void ReturnToPool();

    TimerEndCallback _onEnd;
    TimerTickCallback _onTick;
    float _duration = 0.0f;
    TweenHandle _tweenHandle;
    bool _ignoreTimescale = false;
    UpdateType _updateType = UpdateType::Update;
    float _elapsedTime = 0.0f;
    bool _pooled = false;  // started by the class-wide Start
};

}  // namespace tether
