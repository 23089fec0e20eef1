#pragma once
// A screen that covers level loads: shown when a level starts loading, hidden as soon as it
// has arrived. Both looks are authored tweens, played to their end at once, so the screen
// takes its final state in the frame of the callback.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "tweening/TweenHandleOf.h"

namespace tether {

class TweenRunnerBase;

class FadeScreen final : public Component {
    TETHER_TYPE(FadeScreen, Component)

public:
    void Show();
    void Hide();

    // Subscribes to the level's loads and starts hidden.
    void OnEnable() override;
    void OnDisable() override;

private:
    // Ends the current tween and plays `runner`'s to its end; nothing without a runner.
    void PlayToEnd(TweenRunnerBase* runner);

    Ref<TweenRunnerBase> _fadeIn;
    Ref<TweenRunnerBase> _fadeOut;

    ITweenHandle _handle;
    ScopedSubscription _beforeLoad;
    ScopedSubscription _afterLoad;
};

}  // namespace tether
