#pragma once
// A button that opens or closes a menu when clicked (the settings menu's gear and its close
// button), through the menu's group when it has one.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/reflect/SerializerFwd.h"

namespace tether {

class Menu;

class MenuButton final : public Component {
    TETHER_TYPE(MenuButton, Component)

public:
    enum class Action : int { Open = 0, Close = 1, Toggle = 2 };

    // Runs the action on the menu; nothing without one.
    void Click();

    // Hooks the click of the button on the same object.
    void Awake() override;

private:
    Ref<Menu> _menu;
    Action _action = Action::Open;
    ScopedSubscription _click;
};

TETHER_ENUM_NAMES(MenuButton::Action, {MenuButton::Action::Open, "Open"}, {MenuButton::Action::Close, "Close"},
                  {MenuButton::Action::Toggle, "Toggle"})

}  // namespace tether
