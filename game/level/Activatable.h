#pragma once
// Something a lever sets in motion. It reports completion once its motion has ended, so a lever
// that retracts knows when every one of its activatables is done.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "tweening/TweenRunnerBase.h"

namespace tether {

class Activatable : public Component {
    TETHER_TYPE(Activatable, Component)

public:
    CallbackSink<>& ActivationCompleted() { return _activationCompleted; }
    virtual void OnLeverActivate() = 0;

protected:
    void CompleteActivation() { _activationCompleted.Invoke(); }

private:
    CallbackList<> _activationCompleted;
};

// A wall moved by its authored tween. The end of the run a lever started completes its
// activation; a wall without a runner never moves and never completes.
class MovingWall final : public Activatable {
    TETHER_TYPE(MovingWall, Activatable)

public:
    void SetTweenRunner(TweenRunnerBase* runner) { _tweenRunner = runner; }

    void OnLeverActivate() override;
    // The end of the wall's tween: raises ActivationCompleted.
    void OnTweenEnded();

private:
    Ref<TweenRunnerBase> _tweenRunner;
    // The runner's completion, heard from a lever's start until the run ends.
    ScopedSubscription _tweenEnded;
};

}  // namespace tether
