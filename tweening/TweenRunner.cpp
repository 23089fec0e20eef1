/*
 * Builds a tween from the cached modules and the timing of the chosen source, then hooks up
 * callbacks and pushes it. Build relies on Init having filled the cache, which the base class and
 * ConstructTween ensure beforehand.
 */
#include "tweening/TweenRunner.h"

#include <stdexcept>

#include "engine/reflect/Serializer.h"

namespace tether {

void TweenRunner::Init() {
    _isInitialized = true;
    if (_tweenSource == TweenSource::InlineTween) _tweenModulesCache = TweenModulesCache(_inlineTween);
    else _tweenModulesCache = TweenModulesCache(_tweenObject.Get());
}

TweenHandle TweenRunner::Build() {
    switch (_tweenSource) {
        case TweenSource::InlineTween:
            return _tweenModulesCache.CreateTween(_inlineTween.BaseData(), _blackboard);
        case TweenSource::TweenObject: {
            const TweenObject* asset = _tweenObject.Get();
            // The condition groups as (override or no asset), so the asset is dereferenced only
            // when it exists.
            const BaseTweenData& data = _overrideBaseData || !asset ? _baseData : asset->GetInlineTween().BaseData();
            return _tweenModulesCache.CreateTween(data, _blackboard);
        }
    }
    // A stored value such as 2 matches no case and ends here, although Init takes anything but
    // InlineTween as an asset source.
    throw std::out_of_range("TweenRunner: tween source out of range");
}

// The caller gets an unpushed tween that is not kept in _tweenHandle and has no forwarding, so the
// runner's Stop and SetPause do not reach it.
ITweenHandle TweenRunner::ConstructTween() {
    if (!_isInitialized) Init();
    return Build();
}

void TweenRunner::Run_Internal() {
    TweenHandle handle = Build();
    Tween& tween = *handle.Value();
    Forward(tween);
    Ref<TweenRunner> self(this);
    tween.NewLoopStarted().Subscribe([self](ITween& t) {
        if (TweenRunner* r = self.Get()) r->_newLoopCallback.Invoke(t);
    });
    // Stored before the push, so a callback raised during it already finds this tween through
    // GetHandle.
    _tweenHandle = handle;
    handle.Push(_updateType);
    // A full engine refuses the tween, which is then gone.
    if (Tween* pushed = _tweenHandle.Value()) RaisePlayed(*pushed);
}

TETHER_REGISTER(TweenRunner) {
    type.Field("_tweenSource", &TweenRunner::_tweenSource)
        .Field("_tweenObject", &TweenRunner::_tweenObject)
        .Field("_inlineTween", &TweenRunner::_inlineTween)
        .Field("_overrideBaseData", &TweenRunner::_overrideBaseData)
        .Field("_baseData", &TweenRunner::_baseData);
}

}  // namespace tether
