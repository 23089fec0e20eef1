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

void Tween::DisposeModules() {
    ITweenModule** modules = Modules();
    for (int i = 0; i < _moduleCount; ++i) {
        ITweenModule* module = modules[i];
        modules[i] = nullptr;
        module->Dispose();
    }
    _moduleCount = 0;
    std::fill(std::begin(_inlineModules), std::end(_inlineModules), nullptr);
    _moreModules.clear();
}

void Tween::Init(float duration, float delay, int maxLoopsCount, LoopType loopType, bool ignoreTimescale) {
    _currentLoopCount = 1;
    _direction = 1;
    _delay = delay;
    _currentDelay = 0.0f;
    _delayEnded = delay <= 0.0f;
    _tweenStartTriggered = _delayEnded;
    _flags.steady = false;  // not before the start callback has run
    _duration = duration;
    _time = 0.0f;
    _loopType = loopType;
    _maxLoopCount = maxLoopsCount >= 0 && maxLoopsCount < MAX_LOOP_COUNT ? maxLoopsCount : MAX_LOOP_COUNT;
    _ignoreTimescale = ignoreTimescale;
    _disposed = false;
}

void Tween::SetEase(Ease ease) {
    if (const EaseFunction* fn = ease ? ease.target<EaseFunction>() : nullptr) {
        SetEase(*fn);
        return;
    }
    if (!ease) {
        SetEase(&Easing::Linear);  // a tween always has an ease
        return;
    }
    _ease = std::move(ease);
    _easeFunction = nullptr;
}

void Tween::SetEase(EaseFunction ease) {
    _easeFunction = ease ? ease : &Easing::Linear;
    if (_ease) _ease = nullptr;
}

void Tween::AddModule(TweenModulePtr<> module) {
    if (!module) return;
    if (_flags.pushed) {
        TweeningUtil::Log("Cannot AddModule module if Tween already pushed.", LogLevel::Error);
        return;
    }
    module->Activate(*this);
    ITweenModule* m = module.release();
    // Past the inline slots the whole list moves to _moreModules, so a step walks one array.
    if (_moduleCount == kInlineModules) _moreModules.assign(std::begin(_inlineModules), std::end(_inlineModules));
    if (_moduleCount >= kInlineModules) _moreModules.push_back(nullptr);
    ++_moduleCount;
    ITweenModule** modules = Modules();
    int at = _moduleCount - 1;
    if (m->RunsFirst())
        for (; at > 0; --at) modules[at] = modules[at - 1];
    modules[at] = m;
}

void Tween::FullStep(float scaledDelta, float unscaledDelta) {
    const float delta = _ignoreTimescale ? unscaledDelta : scaledDelta;

    if (!_delayEnded) {
        _currentDelay += delta;
        if (_currentDelay < _delay) return;
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
    if (_tweenStartTriggered) {
        _tweenStartTriggered = false;  // first, so a callback that completes us cannot start us twice
        _flags.steady = _duration > 0.0f;
        InvokeStarted();
    }

    _time += delta;

    bool final = false;
    if (LoopEnded()) {
        final = _loopType == LoopType::None || _currentLoopCount >= _maxLoopCount;
        const bool reactivate = !final && _loopType != LoopType::PingPong;
        const float end = Clamp01(Progress());
        for (int i = 0; i < _moduleCount; ++i) {
            ITweenModule* m = Modules()[i];
            m->OnUpdate(end);
            if (_flags.stopped) return;
            m->OnLoopCompleted();
            if (reactivate && m->RelativeValues()) m->Activate(*this);
        }
        if (!final) {
            if (_loopType == LoopType::PingPong) _direction = -_direction;
            ++_currentLoopCount;
            _time = 0.0f;  // time past the loop end is dropped
            if (_callbacks) _callbacks->newLoopStarted.Invoke(*this);
        }
    }

    const float raw = RawProgress();
    const float k = _direction > 0 ? raw : 1.0f - raw;
    const float progress = _easeFunction == &Easing::Linear ? k : (_easeFunction ? _easeFunction(k) : _ease(k));
    for (int i = 0; i < _moduleCount; ++i) {
        Modules()[i]->OnUpdate(progress);
        if (_flags.stopped) return;
    }
    InvokeUpdated();

    if (final && !_flags.stopped) {
        _flags.stopped = true;
        InvokeCompleted();
    }
}

void Tween::Stop(bool invokeCallbacks) {
    if (_flags.stopped) return;
    HoldScope hold(*this);
    _flags.stopped = true;
    if (invokeCallbacks) InvokeCompleted();
}

void Tween::ResetValues() {
    HoldScope hold(*this);
    for (int i = 0; i < _moduleCount; ++i) Modules()[i]->OnUpdate(0.0f);
}

void Tween::Complete() {
    if (_flags.stopped) return;
    HoldScope hold(*this);
    _currentDelay = _delay;
    _time = _duration;
    constexpr float kLargest = std::numeric_limits<float>::max();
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

void Tween::Dispose() {
    if (_disposed) {
        Log::Error("Tween.Dispose() called multiple times");
        return;
    }
    _disposed = true;
    DisposeModules();
}

void Tween::OnReleased() {
    if (!_disposed) Dispose();
    ResetBase();
    _ease = nullptr;
    _easeFunction = nullptr;
    Pool().Release(this);
}

}  // namespace tether
