#include "tweening/Tween.h"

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
    tween->Init(data.duration, data.delay, data.maxLoopsCount, data.loopType, data.ease.func(), data.ignoreTimescale);
    return TweenHandle(tween);
}

TweenHandle Tween::Create(float duration) { return Create(duration, 0.0f); }

TweenHandle Tween::Create(float duration, float delay) {
    Tween* tween = Pool().Acquire();
    tween->Init(duration, delay, MAX_LOOP_COUNT, LOOP_TYPE, Ease(&Easing::Linear), false);
    return TweenHandle(tween);
}

Tween::~Tween() {
    // Pool objects outlive every user; a tween dies only with its pool.
    for (ITweenModule* m : _modules) m->Dispose();
}

void Tween::Init(float duration, float delay, int maxLoopsCount, LoopType loopType, Ease ease, bool ignoreTimescale) {
    _currentLoopCount = 1;
    _direction = 1;
    _delay = delay;
    _currentDelay = 0.0f;
    _delayEnded = delay <= 0.0f;
    _tweenStartTriggered = _delayEnded;
    SetEase(std::move(ease));
    _duration = duration;
    _time = 0.0f;
    _loopType = loopType;
    _maxLoopCount = maxLoopsCount >= 0 && maxLoopsCount < MAX_LOOP_COUNT ? maxLoopsCount : MAX_LOOP_COUNT;
    _ignoreTimescale = ignoreTimescale;
    _disposed = false;
}

void Tween::SetEase(Ease ease) {
    _ease = std::move(ease);
    const EaseFunction* fn = _ease.target<EaseFunction>();
    _easeFunction = fn ? *fn : nullptr;
    if (!_ease) _easeFunction = &Easing::Linear;  // a tween always has an ease
}

void Tween::AddModule(TweenModulePtr<> module) {
    if (!module) return;
    if (_pushed) {
        TweeningUtil::Log("Cannot AddModule module if Tween already pushed.", LogLevel::Error);
        return;
    }
    module->Activate(*this);
    ITweenModule* m = module.release();
    if (m->RunsFirst()) _modules.insert(_modules.begin(), m);
    else _modules.push_back(m);
}

void Tween::Update(float scaledDelta, float unscaledDelta) {
    if (_stopped) return;
    const float delta = _ignoreTimescale ? unscaledDelta : scaledDelta;

    if (!_delayEnded) {
        _currentDelay += delta;
        if (_currentDelay < _delay) return;
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
    if (_tweenStartTriggered) {
        _tweenStartTriggered = false;  // first, so a callback that completes us cannot start us twice
        _started.Invoke(*this);
    }

    _time += delta;

    bool final = false;
    if (_duration != 0.0f && Clamp01(_time / _duration) >= 1.0f) {
        final = _loopType == LoopType::None || _currentLoopCount >= _maxLoopCount;
        const bool reactivate = !final && _loopType != LoopType::PingPong;
        const float end = Clamp01(Progress());
        for (std::size_t i = 0; i < _modules.size(); ++i) {
            ITweenModule* m = _modules[i];
            m->OnUpdate(end);
            if (_stopped) return;
            m->OnLoopCompleted();
            if (reactivate && m->RelativeValues()) m->Activate(*this);
        }
        if (!final) {
            if (_loopType == LoopType::PingPong) _direction = -_direction;
            ++_currentLoopCount;
            _time = 0.0f;  // time past the loop end is dropped
            _newLoopStarted.Invoke(*this);
        }
    }

    const float progress = Progress();
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        _modules[i]->OnUpdate(progress);
        if (_stopped) return;
    }
    _updated.Invoke(*this);

    if (final && !_stopped) {
        _stopped = true;
        _completed.Invoke(*this);
    }
}

void Tween::Stop(bool invokeCallbacks) {
    if (_stopped) return;
    HoldScope hold(*this);
    _stopped = true;
    if (invokeCallbacks) _completed.Invoke(*this);
}

void Tween::ResetValues() {
    HoldScope hold(*this);
    for (std::size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnUpdate(0.0f);
}

void Tween::Complete() {
    if (_stopped) return;
    HoldScope hold(*this);
    _currentDelay = _delay;
    _time = _duration;
    constexpr float kLargest = std::numeric_limits<float>::max();
    Update(kLargest, kLargest);
}

void Tween::Push(UpdateType updateType) {
    if (_pushed) {
        TweeningUtil::Log("Tween already pushed.", LogLevel::Error);
        return;
    }
    HoldScope hold(*this);
    TweenEngines::GetEngine(updateType).Push(*this);
    _pushed = true;
}

void Tween::Dispose() {
    if (_disposed) {
        Log::Error("Tween.Dispose() called multiple times");
        return;
    }
    _disposed = true;
    for (ITweenModule* m : _modules) m->Dispose();
    _modules.clear();
}

void Tween::OnReleased() {
    if (!_disposed) Dispose();
    ResetBase();
    _newLoopStarted.Clear();
    _ease = nullptr;
    _easeFunction = nullptr;
    Pool().Release(this);
}

}  // namespace tether
