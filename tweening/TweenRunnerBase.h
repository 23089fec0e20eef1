#pragma once
// A component that builds authored tweens and plays them on its own when enabled, disabled or
// asked to run (see AutoBehaviour), and forwards the tween's callbacks.
//
// With the defaults it does nothing when enabled, plays when Run() is called, and when
// disabled stops its tween without callbacks and writes the modules' start values back.
// Runners initialise before components of the default order (execution order -100).
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "tweening/AutoBehaviour.h"
#include "tweening/Blackboard.h"
#include "tweening/TweenHandleOf.h"
#include "tweening/UpdateType.h"

namespace tether {

class TweenRunnerBase : public Component {
    TETHER_TYPE(TweenRunnerBase, Component)

public:
    ~TweenRunnerBase() override;

    // Runs the OnRun behaviour (Play by default).
    void Run();
    // Stops the last tween without callbacks, if it is alive.
    void Stop();
    void SetPause(bool isPaused);
    // The modules of the last tween write their start values back.
    void ResetValues();
    void StopAndReset();

    // A new, unpushed tween built from the runner's source and blackboard.
    virtual ITweenHandle ConstructTween() = 0;
    // The handle of the last tween played.
    virtual ITweenHandle GetHandle() const = 0;

    static bool TryGetAliveTween(const TweenRunnerBase& runner, ITween*& tween);
    static ITweenHandle GetHandle(const TweenRunnerBase& runner) { return runner.GetHandle(); }
    // Plays without the OnRun behaviour.
    static void ForceRun(TweenRunnerBase& runner);
    static void ForceInit(TweenRunnerBase& runner) { runner.Init(); }

    UpdateType GetUpdateType() const { return _updateType; }
    void SetUpdateType(UpdateType type) { _updateType = type; }
    AutoBehaviour OnEnableBehaviour() const { return _onEnable; }
    void SetOnEnableBehaviour(AutoBehaviour b) { _onEnable = b; }
    AutoBehaviour OnDisableBehaviour() const { return _onDisable; }
    void SetOnDisableBehaviour(AutoBehaviour b) { _onDisable = b; }
    AutoBehaviour OnRunBehaviour() const { return _onRun; }
    void SetOnRunBehaviour(AutoBehaviour b) { _onRun = b; }
    Blackboard& GetBlackboard() { return _blackboard; }
    bool IsInitialized() const { return _isInitialized; }

    // Callbacks of the tween the runner plays.
    CallbackSink<ITween&>& TweenPlayed() { return _playCallback; }
    CallbackSink<ITween&>& TweenStarted() { return _startCallback; }
    CallbackSink<ITween&>& TweenUpdated() { return _updateCallback; }
    CallbackSink<ITween&>& TweenPauseChanged() { return _pauseChangedCallback; }
    CallbackSink<ITween&>& TweenCompleted() { return _completeCallback; }
    // Raised before TweenCompleted, for code that drives the runner.
    CallbackSink<>& CompletedInternal() { return _onCompleteInternal; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    TweenRunnerBase() = default;

    // Builds the caches; called once before the first play.
    virtual void Init() = 0;
    // Builds a tween, subscribes the forwarders, pushes it and raises TweenPlayed.
    virtual void Run_Internal() = 0;

    void RunAutoBehaviour(AutoBehaviour flags);
    // Subscribes the start, update, pause and complete forwarders to `tween`.
    void Forward(ITween& tween);
    void RaisePlayed(ITween& tween) { _playCallback.Invoke(tween); }

    UpdateType _updateType = UpdateType::Update;
    Blackboard _blackboard;
    AutoBehaviour _onEnable = AutoBehaviour::None;
    AutoBehaviour _onDisable = AutoBehaviour::Stop | AutoBehaviour::Reset;
    AutoBehaviour _onRun = AutoBehaviour::Play;
    CallbackList<ITween&> _playCallback;
    CallbackList<ITween&> _startCallback;
    CallbackList<ITween&> _completeCallback;
    CallbackList<ITween&> _pauseChangedCallback;
    CallbackList<ITween&> _updateCallback;
    CallbackList<> _onCompleteInternal;
    bool _isInitialized = false;
};

}  // namespace tether
