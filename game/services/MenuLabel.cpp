/*
 * Copies the menu root's name into the label once, in Awake; without a label or a root the text
 * stays as it is.
 */
#include "game/services/MenuLabel.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Text.h"

namespace tether {

void MenuLabel::Awake() {
    Text* label = GetGameObject().GetComponent<Text>();
    if (label && _menuRoot) label->SetText(_menuRoot->GetName());
}

TETHER_REGISTER(MenuLabel) { type.Field("menuRoot", &MenuLabel::_menuRoot); }

}  // namespace tether
