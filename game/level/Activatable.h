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

// A wall moved by its authored tween; the tween calls OnTweenEnded when it ends.
class MovingWall final : public Activatable {
    TETHER_TYPE(MovingWall, Activatable)

public:
    void SetTweenRunner(TweenRunnerBase* runner) { _tweenRunner = runner; }

    void OnLeverActivate() override {
        if (TweenRunnerBase* runner = _tweenRunner.Get()) runner->Run();
    }
    void OnTweenEnded() { CompleteActivation(); }

private:
    Ref<TweenRunnerBase> _tweenRunner;
};

}  // namespace tether
