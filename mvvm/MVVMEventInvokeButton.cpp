#include "mvvm/MVVMEventInvokeButton.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "mvvm/UIControls.h"

namespace tether {

void MVVMEventInvokeButton::Invoke() {
    for (Event<>& event : _events) event.Invoke();
}

void MVVMEventInvokeButton::Awake() {
    if (IClickable* button = GetGameObject().GetComponent<IClickable>())
        _clickSubscription = button->ClickedSink().SubscribeScoped([this] { Invoke(); });
}

TETHER_REGISTER(MVVMEventInvokeButton) { type.Field("events", &MVVMEventInvokeButton::_events); }

}  // namespace tether
