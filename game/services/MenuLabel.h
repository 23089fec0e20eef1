#pragma once
// Shows the name of a menu's root object in the text label on the same object.
#include "engine/core/Component.h"

namespace tether {

class GameObject;

class MenuLabel final : public Component {
    TETHER_TYPE(MenuLabel, Component)

public:
    void Awake() override;

private:
    Ref<GameObject> _menuRoot;
};

}  // namespace tether
