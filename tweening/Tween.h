#pragma once
// A single tween: after an optional delay it runs for a duration per loop, maps elapsed time
// to eased progress and hands that progress to its modules.
//
// Tweens come from a pool and are only reached through handles (Tween::Create returns one).
// One step (Update) goes: delay, start callback, time, loop end (modules get the clamped end
// progress, relative modules re-read their start under Repeat, the direction flips under
// PingPong), modules with the unclamped progress, update callback, and on the final loop end
// the complete callback.
#include <vector>

#include "tweening/ITween.h"
#include "tweening/ITweenModule.h"
#include "tweening/LoopType.h"
#include "tweening/TweenDelegates.h"

namespace tether {

class TweenHandle;
struct BaseTweenData;

class Tween final : public ITween {
public:
    static constexpr int MAX_LOOP_COUNT = 2147483647;
    static constexpr LoopType LOOP_TYPE = LoopType::None;

    // A new, unpushed tween held by the returned handle.
    static TweenHandle Create(const BaseTweenData& data);
    // Linear, one pass, no delay, scaled time.
    static TweenHandle Create(float duration);
    static TweenHandle Create(float duration, float delay);

    Tween() = default;
    ~Tween() override;

    // ITween
    bool IsCompleted() const override { return _duration != 0.0f && RawProgress() >= 1.0f; }
    void Update(float scaledDelta, float unscaledDelta) override;
    void Stop(bool invokeCallbacks = false) override;
    void ResetValues() override;
    void Complete() override;
    void Push(UpdateType updateType) override;
    void Dispose() override;

    // Activates the module (it reads its start values now) and takes it over. Refused with a
    // log line once the tween is pushed; the module then goes back to its pool.
    void AddModule(TweenModulePtr<> module);

    // Configuration (through TweenHandle).
    void SetEase(Ease ease);
    void SetLoopType(LoopType loopType) { _loopType = loopType; }
    void SetIgnoreTimescale(bool ignore) { _ignoreTimescale = ignore; }
    // Taken as given: a negative count here does not mean unlimited.
    void SetMaxLoopCount(int count) { _maxLoopCount = count; }

    // Marks a sequence member pushed together with its sequence.
    void MarkPushed() { _pushed = true; }

    CallbackSink<ITween&>& NewLoopStarted() { return _newLoopStarted; }

    // +1 running forward, -1 running back (PingPong).
    int Direction() const { return _direction; }
    // Seconds of one loop.
    float Duration() const { return _duration; }
    // Seconds into the current loop.
    float Time() const { return _time; }
    float Delay() const { return _delay; }
    const Ease& GetEase() const { return _ease; }
    LoopType GetLoopType() const { return _loopType; }
    int MaxLoopCount() const { return _maxLoopCount; }
    int CurrentLoopCount() const { return _currentLoopCount; }
    bool IgnoreTimescale() const { return _ignoreTimescale; }
    const std::vector<ITweenModule*>& Modules() const { return _modules; }

    // Time / Duration clamped to 0..1; 0 for a tween of no duration.
    float RawProgress() const {
        if (_duration == 0.0f) return 0.0f;
        const float q = _time / _duration;
        return q < 0.0f ? 0.0f : (q > 1.0f ? 1.0f : q);
    }
    // The eased raw progress, mirrored while running back.
    float Progress() const {
        const float k = _direction > 0 ? RawProgress() : 1.0f - RawProgress();
        return _easeFunction ? _easeFunction(k) : _ease(k);
    }
    // Duration times the loop count, unless the tween does not loop.
    float MaxDuration() const {
        return _loopType != LoopType::None ? _duration * static_cast<float>(_maxLoopCount) : _duration;
    }

private:
    void Init(float duration, float delay, int maxLoopsCount, LoopType loopType, Ease ease, bool ignoreTimescale);
    void OnReleased() override;

    std::vector<ITweenModule*> _modules;  // owned; kept with its capacity across pool uses
    LoopType _loopType = LoopType::None;
    int _maxLoopCount = MAX_LOOP_COUNT;
    int _currentLoopCount = 1;
    bool _ignoreTimescale = false;
    float _delay = 0.0f;
    float _currentDelay = 0.0f;
    bool _delayEnded = false;
    bool _tweenStartTriggered = false;
    CallbackList<ITween&> _newLoopStarted;
    int _direction = 1;
    float _duration = 0.0f;
    float _time = 0.0f;
    Ease _ease;
    EaseFunction _easeFunction = nullptr;  // _ease's target when it is a plain function
    bool _disposed = false;
};

}  // namespace tether

#include "tweening/TweenHandle.h"
