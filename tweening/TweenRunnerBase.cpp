/*
 * Turns enabling, disabling and Run into combinations of stop, reset and play, chosen by flags.
 * Control calls go through GetHandle and do nothing once the tween is released. Forward links a
 * tween's events to the runner's own callback lists.
 */
#include "tweening/TweenRunnerBase.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TweenRunnerBase::~TweenRunnerBase() = default;

void TweenRunnerBase::Awake() {
    // Run, OnEnable and ForceRun make the same check, so whichever comes first initialises the
    // runner.
    if (!_isInitialized) Init();
}

void TweenRunnerBase::OnEnable() { RunAutoBehaviour(_onEnable); }

void TweenRunnerBase::OnDisable() { RunAutoBehaviour(_onDisable); }

void TweenRunnerBase::Run() { RunAutoBehaviour(_onRun); }

void TweenRunnerBase::RunAutoBehaviour(AutoBehaviour flags) {
    if (!_isInitialized) Init();
    // The order matters: with Stop and Play both set, the old tween stops before Run_Internal
    // replaces the handle. Playing first would stop the new tween instead.
    if (HasFlag(flags, AutoBehaviour::Stop)) Stop();
    if (HasFlag(flags, AutoBehaviour::Reset)) ResetValues();
    if (HasFlag(flags, AutoBehaviour::Play)) Run_Internal();
}

void TweenRunnerBase::Stop() { GetHandle().StopIfAlive(false); }

void TweenRunnerBase::SetPause(bool isPaused) { GetHandle().SetPauseIfAlive(isPaused); }

void TweenRunnerBase::ResetValues() { GetHandle().ResetValuesIfAlive(); }

void TweenRunnerBase::StopAndReset() {
    Stop();
    ResetValues();
}

// On false, `tween` is set to null. The pointer carries no ownership, so do not keep it.
bool TweenRunnerBase::TryGetAliveTween(const TweenRunnerBase& runner, ITween*& tween) {
    tween = runner.GetHandle().Value();
    return tween != nullptr;
}

void TweenRunnerBase::ForceRun(TweenRunnerBase& runner) {
    if (!runner._isInitialized) runner.Init();
    // Bypasses the _onRun flags: it plays even without Play set, and does not stop an earlier
    // tween.
    runner.Run_Internal();
}

// Call it once per tween, before the push. A second call would subscribe again and raise each
// runner callback twice.
void TweenRunnerBase::Forward(ITween& tween) {
    // The tween may outlive the runner: forward only while it exists.
    Ref<TweenRunnerBase> self(this);
    tween.Started().Subscribe([self](ITween& t) {
        if (TweenRunnerBase* r = self.Get()) r->_startCallback.Invoke(t);
    });
    tween.Updated().Subscribe([self](ITween& t) {
        if (TweenRunnerBase* r = self.Get()) r->_updateCallback.Invoke(t);
    });
    // The paused flag is dropped here, so listeners get only the tween.
    tween.PauseChanged().Subscribe([self](ITween& t, bool) {
        if (TweenRunnerBase* r = self.Get()) r->_pauseChangedCallback.Invoke(t);
    });
    tween.Completed().Subscribe([self](ITween& t) {
        if (TweenRunnerBase* r = self.Get()) {
            // Internal listeners are told of completion before the public ones.
            r->_onCompleteInternal.Invoke();
            r->_completeCallback.Invoke(t);
        }
    });
}

TETHER_REGISTER(TweenRunnerBase) {
    type.ExecutionOrder(-100)
        .Field("_updateType", &TweenRunnerBase::_updateType)
        .Field("_blackboard", &TweenRunnerBase::_blackboard)
        .Field("_onEnable", &TweenRunnerBase::_onEnable)
        .Field("_onDisable", &TweenRunnerBase::_onDisable)
        .Field("_onRun", &TweenRunnerBase::_onRun);
}

}  // namespace tether
