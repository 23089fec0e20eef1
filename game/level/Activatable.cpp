#include "game/level/Activatable.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Activatable) {}

TETHER_REGISTER(MovingWall) { type.Field("tweenRunner", &MovingWall::_tweenRunner); }

void MovingWall::OnLeverActivate() {
    TweenRunnerBase* runner = _tweenRunner.Get();
    if (!runner) return;
    // Subscribed before the run: a tween of no duration may end inside Run.
    _tweenEnded = runner->CompletedInternal().SubscribeScoped(this, &MovingWall::OnTweenEnded);
    runner->Run();
}

void MovingWall::OnTweenEnded() {
    // One completion per activation: later runs of the runner by others are not the lever's.
    _tweenEnded.Reset();
    CompleteActivation();
}

}  // namespace tether
