/*
 * Awake ties the click of a component on the same object to Invoke and keeps the subscription in a
 * member. With both kinds of button present the IClickable wins, and with neither nothing is
 * subscribed.
 */
#include "mvvm/MVVMEventInvokeButton.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"
#include "mvvm/UIControls.h"

namespace tether {

void MVVMEventInvokeButton::Invoke() {
    for (Event<>& event : _events) event.Invoke();
}

void MVVMEventInvokeButton::Awake() {
    // A framework clickable, or the canvas UI's own button.
    if (IClickable* button = GetGameObject().GetComponent<IClickable>())
        _clickSubscription = button->ClickedSink().SubscribeScoped([this] { Invoke(); });
    else if (Button* canvasButton = GetGameObject().GetComponent<Button>())
        _clickSubscription = canvasButton->OnClick().SubscribeScoped([this] { Invoke(); });
}

TETHER_REGISTER(MVVMEventInvokeButton) { type.Field("events", &MVVMEventInvokeButton::_events); }

}  // namespace tether
