#include "mvvm/MVVMEventInvokeButton.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "mvvm/UIControls.h"

namespace tether {

void MVVMEventInvokeButton::Invoke() {
    for (Event<>& event : _events) event.Invoke();
}

void MVVMEventInvokeButton::Awake() {
    _button = GetGameObject().GetComponent<IClickable>();
    _buttonComponent = dynamic_cast<Component*>(_button);
    if (_button) _clickSubscription = _button->ClickedSink().Subscribe([this] { Invoke(); });
}

void MVVMEventInvokeButton::OnDestroy() {
    // The button may already be gone when the whole object is destroyed; only unhook a live one.
    if (_button && _buttonComponent.Get()) _button->ClickedSink().Unsubscribe(_clickSubscription);
    _button = nullptr;
}

TETHER_REGISTER(MVVMEventInvokeButton) { type.Field("events", &MVVMEventInvokeButton::_events); }

}  // namespace tether
