#pragma once
// Operations for game components that keep their own handle to a runner's tween.
#include "tweening/TweenRunnerBase.h"

namespace tether {

// "Extentions" is the description's spelling of this type: keep it.
class TweeningExtentions {
public:
    // Ends the tween `handle` refers to, if it is alive (completes it, or with completePrevious
    // false stops it without callbacks), then handle = a new, unpushed tween of the runner.
    static void ConstructTween(TweenRunnerBase& runner, ITweenHandle& handle, bool completePrevious = true) {
        if (completePrevious) handle.CompleteIfAlive();
        else handle.StopIfAlive(false);
        handle = runner.ConstructTween();
    }
    // The same, then pushes the new tween on Update.
    static void ConstructTweenAndPush(TweenRunnerBase& runner, ITweenHandle& handle, bool completePrevious = true) {
        ConstructTween(runner, handle, completePrevious);
        handle.Push(UpdateType::Update);
    }
    // The same, pushed and completed at once: the targets jump to their end values. On an
    // endlessly looping tween only the current loop ends and the tween keeps running.
    static void ConstructTweenAndComplete(TweenRunnerBase& runner, ITweenHandle& handle,
                                          bool completePrevious = true) {
        ConstructTweenAndPush(runner, handle, completePrevious);
        handle.CompleteIfAlive();
    }
};

}  // namespace tether
