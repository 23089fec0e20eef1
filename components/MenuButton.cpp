/*
 * Subscribes to the button beside it on waking, after which each click sends Open or Close to the
 * referenced menu.
 */
#include "components/MenuButton.h"

#include "components/Menu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"

namespace tether {

void MenuButton::Awake() {
    Button* button = GetGameObject().GetComponent<Button>();
    if (!button) {
        Log::Error("MenuButton: no button on this object", this);
        return;
    }
    // The lambda captures this, so the subscription is held in _click and ends with the component.
    _click = button->OnClick().SubscribeScoped([this] { Click(); });
}

void MenuButton::Click() {
    Menu* menu = _menu.Get();
    if (!menu) return;
    // Toggle opens a closed menu; on an open one it falls through to Close.
    const bool open = _action == Action::Open || (_action == Action::Toggle && !menu->IsOpen());
    if (open) menu->Open();
    else menu->Close();
}

TETHER_REGISTER(MenuButton) {
    type.Field("menu", &MenuButton::_menu);
    type.Field("action", &MenuButton::_action);
}

}  // namespace tether
