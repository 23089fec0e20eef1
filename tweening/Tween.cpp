/*
 * Carries a pooled tween from creation through its steps and back to the pool. Create acquires and
 * resets it, AddModule activates modules and takes them over, and Push hands the tween to an
 * engine. FullStep deals with the delay, start, loop ends and completion, while the header's short
 * path takes steady steps inside a loop. Modules and callbacks may stop the tween during a step,
 * so the stopped flag is read again after they run. Dispose gives up the modules; OnReleased
 * returns the rest.
 */
#include "tweening/Tween.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "tweening/BaseTweenData.h"
#include "tweening/FreeListPool.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
FreeListPool<Tween>& Pool() { return FreeListPool<Tween>::Immortal(); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

// One line for the steady step, one for the rest (see the fields).
static_assert(sizeof(Tween) == 128);

TweenHandle Tween::Create(const BaseTweenData& data) {
    Tween* tween = Pool().Acquire();
    tween->Init(data.duration, data.delay, data.maxLoopsCount, data.loopType, data.ignoreTimescale);
    if (EaseFunction preset = data.ease.PresetFunction()) tween->SetEase(preset);
    else tween->SetEase(data.ease.func());
    return TweenHandle(tween);
}

TweenHandle Tween::Create(float duration) { return Create(duration, 0.0f); }

TweenHandle Tween::Create(float duration, float delay) {
    Tween* tween = Pool().Acquire();
    tween->Init(duration, delay, MAX_LOOP_COUNT, LOOP_TYPE, false);
    tween->SetEase(&Easing::Linear);
    return TweenHandle(tween);
}

Tween::~Tween() { DisposeModules(); }

FreeListPool<Tween::Extras>& Tween::ExtrasPool() { return FreeListPool<Extras>::Immortal(); }

Tween::Extras& Tween::GetExtras() {
    if (!_extras) _extras = ExtrasPool().Acquire();
    return *_extras;
}

void Tween::DisposeModules() {
    ITweenModule** modules = Modules();
    // Counted before the loop, because clearing a single module's slot clears _firstModule, which
    // ModuleCount reads.
    const int count = ModuleCount();
    for (int i = 0; i < count; ++i) {
        ITweenModule* module = modules[i];
        modules[i] = nullptr;
        module->Dispose();
    }
    _firstModule = nullptr;
    if (_extras) _extras->modules.clear();
    // Modules() now points at the empty in-place slot again, so a second call finds nothing to
    // dispose.
    _flags.manyModules = false;
}

void Tween::Init(float duration, float delay, int maxLoopsCount, LoopType loopType, bool ignoreTimescale) {
    // Counts the loop in progress, so a limit of 3 ends the tween at the close of the third loop,
    // and a limit of 0 still gives one pass.
    _currentLoopCount = 1;
    _flags.reversed = false;
    _delay = delay;
    _currentDelay = 0.0f;
    _delayEnded = delay <= 0.0f;
    // Without a delay the start callback is due on the first step; otherwise FullStep sets this
    // when the delay is over.
    _tweenStartTriggered = _delayEnded;
    _flags.steady = false;  // not before the start callback has run
    _duration = duration;
    _time = 0.0f;
    _loopType = loopType;
    // A negative count means unlimited here: -1 becomes MAX_LOOP_COUNT.
    _maxLoopCount = maxLoopsCount >= 0 && maxLoopsCount < MAX_LOOP_COUNT ? maxLoopsCount : MAX_LOOP_COUNT;
    _flags.ignoreTimescale = ignoreTimescale;
    _disposed = false;
}

void Tween::SetEase(Ease ease) {
    // A plain function inside the Ease is unwrapped, so Eased can call it directly. A null
    // _easeFunction means that the extras hold the ease.
    if (const EaseFunction* fn = ease ? ease.target<EaseFunction>() : nullptr) {
        SetEase(*fn);
        return;
    }
    if (!ease) {
        SetEase(&Easing::Linear);  // a tween always has an ease
        return;
    }
    GetExtras().ease = std::move(ease);
    _easeFunction = nullptr;
}

void Tween::SetEase(EaseFunction ease) {
    _easeFunction = ease ? ease : &Easing::Linear;
    if (_extras) _extras->ease = nullptr;
}

void Tween::AddModule(TweenModulePtr<> module) {
    if (!module) return;
    if (_flags.pushed) {
        TweeningUtil::Log("Cannot AddModule module if Tween already pushed.", LogLevel::Error);
        return;
    }
    // Activated while the smart pointer still owns the module, so a throw leaves the tween's list
    // as it was.
    module->Activate(*this);
    ITweenModule* m = module.release();
    if (!_flags.manyModules && !_firstModule) {
        _firstModule = m;
        return;
    }
    // A second module moves the list to the extras, so a step walks one array.
    std::vector<ITweenModule*>& modules = GetExtras().modules;
    if (!_flags.manyModules) {
        modules.assign(1, _firstModule);
        _firstModule = nullptr;
        _flags.manyModules = true;
    }
    // Adding A, B and then F, where only F runs first, gives F, A, B. Of two such modules, the
    // later one leads.
    if (m->RunsFirst()) modules.insert(modules.begin(), m);
    else modules.push_back(m);
}

void Tween::FullStep(float scaledDelta, float unscaledDelta) {
    const float delta = _flags.ignoreTimescale ? unscaledDelta : scaledDelta;

    if (!_delayEnded) {
        _currentDelay += delta;
        if (_currentDelay < _delay) return;
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
    if (_tweenStartTriggered) {
        _tweenStartTriggered = false;  // first, so a callback that completes us cannot start us twice
        // A tween of zero duration never becomes steady and keeps taking this full path.
        _flags.steady = _duration > 0.0f;
        InvokeStarted();
    }

    _time += delta;

    bool final = false;
    if (LoopEnded()) {
        final = _loopType == LoopType::None || _currentLoopCount >= _maxLoopCount;
        // Repeating relative modules read a new start so that their offsets add up. PingPong
        // travels back over the same range and must keep its ends.
        const bool reactivate = !final && _loopType != LoopType::PingPong;
        // With a linear ease this is 1 at the end of a forward loop and 0 at the end of a backward
        // one.
        const float end = Clamp01(Progress());
        const int count = ModuleCount();
        for (int i = 0; i < count; ++i) {
            ITweenModule* m = Modules()[i];
            m->OnUpdate(end);
            if (_flags.stopped) return;
            m->OnLoopCompleted();
            if (reactivate && m->RelativeValues()) m->Activate(*this);
        }
        if (!final) {
            if (_loopType == LoopType::PingPong) _flags.reversed = !_flags.reversed;
            ++_currentLoopCount;
            _time = 0.0f;  // time past the loop end is dropped
            if (_callbacks) _callbacks->newLoopStarted.Invoke(*this);
        }
    }

    // After a loop end the modules run a second time in this step, at the start of the new loop: 0
    // for a linear repeat, 1 for a linear PingPong turning back.
    UpdateModules(Progress());
    if (_flags.stopped) return;
    InvokeUpdated();

    if (final && !_flags.stopped) {
        // Set before the callback, so a Stop from inside it returns at once and completion is not
        // reported twice.
        _flags.stopped = true;
        InvokeCompleted();
    }
}

void Tween::Stop(bool invokeCallbacks) {
    if (_flags.stopped) return;
    HoldScope hold(*this);
    _flags.stopped = true;
    // Only the complete callback runs; the modules stay at their last values, unlike in Complete.
    if (invokeCallbacks) InvokeCompleted();
}

void Tween::ResetValues() {
    HoldScope hold(*this);
    const int count = ModuleCount();
    // Progress 0 goes straight to the modules, past the ease and direction. Time, delay and loop
    // count are untouched.
    for (int i = 0; i < count; ++i) Modules()[i]->OnUpdate(0.0f);
}

void Tween::Complete() {
    if (_flags.stopped) return;
    HoldScope hold(*this);
    _currentDelay = _delay;
    _time = _duration;
    constexpr float kLargest = std::numeric_limits<float>::max();
    // Reuses the ordinary step, so a start callback still waiting behind the delay runs before the
    // modules get their end values.
    Update(kLargest, kLargest);
}

void Tween::Push(UpdateType updateType) {
    if (_flags.pushed) {
        TweeningUtil::Log("Tween already pushed.", LogLevel::Error);
        return;
    }
    HoldScope hold(*this);
    TweenEngines::GetEngine(updateType).Push(*this);
    _flags.pushed = true;
}

// Gives up the modules only. The tween itself goes back to the pool in OnReleased, so remaining
// handles can still read it.
void Tween::Dispose() {
    if (_disposed) {
        Log::Error("Tween.Dispose() called multiple times");
        return;
    }
    _disposed = true;
    DisposeModules();
}

void Tween::OnReleased() {
    // Covers tweens that no engine disposed, such as one that was never pushed.
    if (!_disposed) Dispose();
    ResetBase();
    if (_extras) {
        _extras->ease = nullptr;  // the module list is empty already and keeps its capacity
        ExtrasPool().Release(_extras);
        _extras = nullptr;
    }
    // With the extras gone too, the tween has no ease, and Progress must not be called until
    // Create sets one.
    _easeFunction = nullptr;
    Pool().Release(this);
}

}  // namespace tether
