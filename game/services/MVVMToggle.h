#pragma once
// A button that flips a bool data-model property and shows its state with an authored tween:
// the active look while the property is true, the inactive one while false. The look follows
// the property whoever writes it.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Property.h"
#include "tweening/TweenHandleOf.h"

namespace tether {

class TweenRunnerBase;

class MVVMToggle final : public Component {
    TETHER_TYPE(MVVMToggle, Component)

public:
    // Stops the running look without its callbacks and plays the current state's.
    void UpdateState();
    // The tween of the look now showing.
    const ITweenHandle& Handle() const { return _handle; }

    // Hooks the click of the button on the same object.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Toggle();
    // Whether `_state` points at a bool property.
    bool StateBound() const;

    Property<bool> _state;
    Ref<TweenRunnerBase> _activeTween;
    Ref<TweenRunnerBase> _inactiveTween;

    ITweenHandle _handle;
    ScopedSubscription _click;
    ScopedSubscription _stateChanged;
};

}  // namespace tether
