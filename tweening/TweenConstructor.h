#pragma once
// A scope that pushes a tween when it ends:
//
//     {
//         TweenHandle tween;
//         TweenConstructor scope(0.3f, tween);
//         tween.AddModule(ScaleModule::Get(target, 1.2f)).SetLoopType(LoopType::PingPong);
//     }   // pushed on Update here
#include <exception>

#include "tweening/BaseTweenData.h"
#include "tweening/TweenHandle.h"

namespace tether {

class TweenConstructor {
public:
    TweenConstructor(const BaseTweenData& data, TweenHandle& tween, UpdateType updateType = UpdateType::Update)
        : _tweenHandle(Tween::Create(data)), _typeUpdate(updateType) {
        tween = _tweenHandle;
    }
    TweenConstructor(float duration, TweenHandle& tween, UpdateType updateType = UpdateType::Update)
        : _tweenHandle(Tween::Create(duration)), _typeUpdate(updateType) {
        tween = _tweenHandle;
    }
    TweenConstructor(float duration, float delay, TweenHandle& tween, UpdateType updateType = UpdateType::Update)
        : _tweenHandle(Tween::Create(duration, delay)), _typeUpdate(updateType) {
        tween = _tweenHandle;
    }
    // Wraps an existing handle; `out` becomes another handle to the same tween.
    TweenConstructor(UpdateType updateType, const TweenHandle& in, TweenHandle& out)
        : _tweenHandle(in), _typeUpdate(updateType) {
        out = _tweenHandle;
    }
    TweenConstructor(const TweenConstructor&) = delete;
    TweenConstructor& operator=(const TweenConstructor&) = delete;

    // Pushes the tween on the stored update type; not while an exception leaves the scope,
    // since the configuration did not finish.
    ~TweenConstructor() noexcept(false) {
        if (std::uncaught_exceptions() == 0) Dispose();
    }
    void Dispose() {
        if (_disposed) return;
        _disposed = true;
        _tweenHandle.Push(_typeUpdate);
    }

private:
    TweenHandle _tweenHandle;
    UpdateType _typeUpdate;
    bool _disposed = false;
};

}  // namespace tether
