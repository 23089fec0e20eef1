#pragma once
// A single tween: after an optional delay it runs for a duration per loop, maps elapsed time
// to eased progress and hands that progress to its modules.
//
// Tweens come from a pool and are only reached through handles (Tween::Create returns one).
// One step (Update) goes: delay, start callback, time, loop end (modules get the clamped end
// progress, relative modules re-read their start under Repeat, the direction flips under
// PingPong), modules with the unclamped progress, update callback, and on the final loop end
// the complete callback.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "tweening/ITween.h"
#include "tweening/ITweenModule.h"
#include "tweening/LoopType.h"
#include "tweening/Easing.h"
#include "tweening/TweenDelegates.h"

namespace tether {

class TweenHandle;
struct BaseTweenData;
template <typename T>
class FreeListPool;

class alignas(64) Tween final : public ITween {
public:
    static constexpr int MAX_LOOP_COUNT = 2147483647;
    static constexpr LoopType LOOP_TYPE = LoopType::None;

    // A new, unpushed tween held by the returned handle.
    static TweenHandle Create(const BaseTweenData& data);
    // Linear, one pass, no delay, scaled time.
    static TweenHandle Create(float duration);
    static TweenHandle Create(float duration, float delay);

    Tween() { _flags.single = true; }
    ~Tween() override;

    // ITween
    bool IsCompleted() const override { return _duration != 0.0f && RawProgress() >= 1.0f; }
    void Update(float scaledDelta, float unscaledDelta) override { Step(scaledDelta, unscaledDelta); }
    // Update without the virtual call; the engines use it for single tweens.
    void Step(float scaledDelta, float unscaledDelta) {
        if (_flags.stopped) return;
        if (!_flags.steady || !StepWithinLoop(scaledDelta, unscaledDelta)) FullStep(scaledDelta, unscaledDelta);
    }
    // Step of a tween whose IsSteadySingle holds, which the engines have just read.
    void StepSteady(float scaledDelta, float unscaledDelta) {
        if (!StepWithinLoop(scaledDelta, unscaledDelta)) FullStep(scaledDelta, unscaledDelta);
    }
    // Asks the cache for the first module, which the next step reads after the tween itself.
    void PrefetchStep() const {
        if (!_flags.manyModules) {
            if (_firstModule) __builtin_prefetch(_firstModule);
        } else {
            __builtin_prefetch(Modules()[0]);
        }
    }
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
    // A preset or any plain function: no std::function is made.
    void SetEase(EaseFunction ease);
    void SetLoopType(LoopType loopType) { _loopType = loopType; }
    void SetIgnoreTimescale(bool ignore) { _flags.ignoreTimescale = ignore; }
    // Taken as given: a negative count here does not mean unlimited.
    void SetMaxLoopCount(int count) { _maxLoopCount = count; }

    // Marks a sequence member pushed together with its sequence.
    void MarkPushed() { _flags.pushed = true; }

    CallbackSink<ITween&>& NewLoopStarted() { return Callbacks().newLoopStarted; }

    // +1 running forward, -1 running back (PingPong).
    int Direction() const { return _flags.reversed ? -1 : 1; }
    // Seconds of one loop.
    float Duration() const { return _duration; }
    // Seconds into the current loop.
    float Time() const { return _time; }
    float Delay() const { return _delay; }
    Ease GetEase() const { return _easeFunction ? Ease(_easeFunction) : _extras->ease; }
    LoopType GetLoopType() const { return _loopType; }
    int MaxLoopCount() const { return _maxLoopCount; }
    int CurrentLoopCount() const { return _currentLoopCount; }
    bool IgnoreTimescale() const { return _flags.ignoreTimescale; }
    int ModuleCount() const {
        return _flags.manyModules ? static_cast<int>(_extras->modules.size()) : (_firstModule ? 1 : 0);
    }
    ITweenModule* ModuleAt(int index) const { return Modules()[index]; }

    // Time / Duration clamped to 0..1; 0 for a tween of no duration.
    float RawProgress() const {
        if (_duration == 0.0f) return 0.0f;
        float q = _time / _duration;
        q = q > 0.0f ? q : 0.0f;  // written so that it compiles to branch-free min/max
        return q < 1.0f ? q : 1.0f;
    }
    // The eased raw progress, mirrored while running back.
    float Progress() const {
        const float k = _flags.reversed ? 1.0f - RawProgress() : RawProgress();
        return Eased(k);
    }
    // Duration times the loop count, unless the tween does not loop.
    float MaxDuration() const {
        return _loopType != LoopType::None ? _duration * static_cast<float>(_maxLoopCount) : _duration;
    }

private:
    // What few tweens need, pooled and taken on first use: the module list once a tween has more
    // than one module, and an ease that is not a plain function.
    struct Extras {
        std::vector<ITweenModule*> modules;  // owned; keeps its capacity in the pool
        Ease ease;
    };

    void Init(float duration, float delay, int maxLoopsCount, LoopType loopType, bool ignoreTimescale);
    void OnReleased() override;
    static FreeListPool<Extras>& ExtrasPool();
    Extras& GetExtras();
    // The modules in list order: the one in place, or all of them in the extras.
    ITweenModule* const* Modules() const { return _flags.manyModules ? _extras->modules.data() : &_firstModule; }
    ITweenModule** Modules() { return _flags.manyModules ? _extras->modules.data() : &_firstModule; }
    float Eased(float k) const {
        if (_easeFunction == &Easing::Linear) return k;
        return _easeFunction ? _easeFunction(k) : _extras->ease(k);
    }
    void UpdateModules(float progress) {
        if (!_flags.manyModules) [[likely]] {
            if (_firstModule) _firstModule->OnUpdate(progress);  // most tweens: no loop to set up
            return;
        }
        for (ITweenModule* module : _extras->modules) {
            module->OnUpdate(progress);
            if (_flags.stopped) return;
        }
    }
    void DisposeModules();
    // The whole step: delay, start callback, loop ends, completion.
    void FullStep(float scaledDelta, float unscaledDelta);
    // The step of nearly every frame, inlined into the engines' walk, for a steady tween (its
    // delay and start callback behind it, a positive duration) whose step stays inside the
    // current loop. Answers false, having changed nothing, when the loop would end.
    bool StepWithinLoop(float scaledDelta, float unscaledDelta) {
        const float time = _time + (_flags.ignoreTimescale ? unscaledDelta : scaledDelta);
        if (time >= _duration) return false;
        _time = time;
        // time < duration, so the quotient stays below 1 (see LoopEnded).
        const float raw = std::max(0.0f, time / _duration);  // NaN and -0 give 0, as in RawProgress
        UpdateModules(Eased(_flags.reversed ? 1.0f - raw : raw));
        if (_flags.stopped) return true;
        InvokeUpdated();
        return true;
    }
    // Time / Duration reached 1. For a positive duration that is exactly time >= duration
    // (division rounds monotonically and 1 is representable), which spares the division on
    // the path every step's branches wait for.
    bool LoopEnded() const {
        if (_duration > 0.0f) return _time >= _duration;
        return _duration != 0.0f && _time / _duration >= 1.0f;
    }

    // A tween starts a cache line (alignas above), and a steady step reads that line only: the
    // bases' handle state, flags (with the direction, time-scale choice and module layout) and
    // callback block, then these four.
    ITweenModule* _firstModule = nullptr;  // owned, while the tween has at most one module
    EaseFunction _easeFunction = nullptr;  // the ease when it is a plain function; else the extras'
    float _time = 0.0f;
    float _duration = 0.0f;
    // The second line: what loop ends, delays and configuration read.
    Extras* _extras = nullptr;  // pooled; null until a tween needs it
    LoopType _loopType = LoopType::None;
    int _maxLoopCount = MAX_LOOP_COUNT;
    int _currentLoopCount = 1;
    float _delay = 0.0f;
    float _currentDelay = 0.0f;
    bool _delayEnded = false;
    bool _tweenStartTriggered = false;
    bool _disposed = false;
};

}  // namespace tether

#include "tweening/TweenHandle.h"
