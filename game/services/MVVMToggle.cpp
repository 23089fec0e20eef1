/*
 * A click only flips the bound property; the look changes in the property's change callback, so
 * clicks and outside writes both go through UpdateState. The click subscription is made once in
 * Awake, while the state subscription lasts from enable to disable.
 */
#include "game/services/MVVMToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"
#include "tweening/TweeningExt.h"

namespace tether {

void MVVMToggle::Awake() {
    if (Button* button = GetGameObject().GetComponent<Button>())
        _click = button->OnClick().SubscribeScoped([this] { Toggle(); });
}

void MVVMToggle::OnEnable() {
    if (!StateBound()) {
        Log::Error("MVVMToggle: the state is not a bool property", this);
        return;
    }
    _stateChanged = _state.ValueChanged().SubscribeScoped([this](const bool&, const bool&) { UpdateState(); });
    // The subscription reports later changes only, so the present value, which may have changed
    // while disabled, is shown here.
    UpdateState();
}

void MVVMToggle::OnDisable() { _stateChanged.Reset(); }

void MVVMToggle::OnDestroy() { _handle.StopIfAlive(false); }

void MVVMToggle::Toggle() {
    if (StateBound()) _state.SetValue(!_state.Value());
}

bool MVVMToggle::StateBound() const { return _state.TypedMember() != nullptr; }

void MVVMToggle::UpdateState() {
    // Stopped before the handle is given to the next tween; afterwards the old one could not be
    // reached through it.
    _handle.StopIfAlive(false);
    if (!StateBound()) return;
    TweenRunnerBase* runner = (_state.Value() ? _activeTween : _inactiveTween).Get();
    if (runner) TweeningExtentions::ConstructTweenAndPush(*runner, _handle, false);
}

TETHER_REGISTER(MVVMToggle) {
    type.Field("state", &MVVMToggle::_state)
        .Field("activeTween", &MVVMToggle::_activeTween)
        .Field("inactiveTween", &MVVMToggle::_inactiveTween);
}

}  // namespace tether
