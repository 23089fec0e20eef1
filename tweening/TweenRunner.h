/*
 * Adds the source choice, timing and module cache to the base runner, which decides when to play,
 * stop or reset. Init fills the cache, Run_Internal builds and pushes from it, and the stored
 * handle gives the base class its tween to control.
 */
#pragma once
// Plays one authored tween, from an inline description or from a tween asset.
#include <cstdint>

#include "tweening/InlineTween.h"
#include "tweening/TweenHandle.h"
#include "tweening/TweenModulesCache.h"
#include "tweening/TweenObject.h"
#include "tweening/TweenRunnerBase.h"

namespace tether {

class TweenRunner : public TweenRunnerBase {
    TETHER_TYPE(TweenRunner, TweenRunnerBase)

public:
    enum class TweenSource : std::int32_t { TweenObject = 0, InlineTween = 1 };

    TweenRunner() = default;

    ITweenHandle ConstructTween() override;
    ITweenHandle GetHandle() const override { return _tweenHandle; }
    using TweenRunnerBase::GetHandle;

    TweenSource SourceType() const { return _tweenSource; }
    // Choose the source before Init runs, on Awake or first use, because the module cache is built
    // from it there.
    void SetSourceType(TweenSource source) { _tweenSource = source; }
    TweenObject* GetTweenObject() const { return _tweenObject.Get(); }
    void SetTweenObject(TweenObject* asset) { _tweenObject = asset; }
    // Once Init has run, the cache points at the modules in here, so they must stay in place.
    InlineTween& GetInlineTween() { return _inlineTween; }
    bool OverrideBaseData() const { return _overrideBaseData; }
    void SetOverrideBaseData(bool on) { _overrideBaseData = on; }
    // Read only for an asset source, when the override is on or the asset is missing.
    BaseTweenData& OverridedBaseData() { return _baseData; }
    const BaseTweenData& InlineBaseData() const { return _inlineTween.BaseData(); }
    CallbackSink<ITween&>& TweenNewLoopStarted() { return _newLoopCallback; }

protected:
    void Init() override;
    void Run_Internal() override;

private:
    TweenHandle Build();

    TweenSource _tweenSource = TweenSource::InlineTween;
    Ref<TweenObject> _tweenObject;
    InlineTween _inlineTween;
    bool _overrideBaseData = false;
    BaseTweenData _baseData;
    CallbackList<ITween&> _newLoopCallback;
    // Holds just the latest run; an earlier tween still playing is no longer reached by Stop or
    // SetPause.
    TweenHandle _tweenHandle;
    TweenModulesCache _tweenModulesCache;
};

}  // namespace tether
