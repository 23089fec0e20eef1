/*
 * Opens and closes menus by switching their object's active flag, which is the only record of
 * being open. Calls routed through a group reach the overloads taking the other items, which
 * settle those around Open_Internal and Close_Internal; a lone menu goes straight to these two.
 * Hooks and callbacks run only when the state changes.
 */
#include "components/Menu.h"

#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(Menu::MenuType, {Menu::MenuType::Overlay, "Overlay"}, {Menu::MenuType::Main, "Main"})

TETHER_REGISTER(Menu) {
    // Not "type": that key names the component kind in scene and template files.
    type.Field("menuType", &Menu::_type);
    type.Field("keepOnTop", &Menu::_keepOnTop);
    type.Field("closeOnEscape", &Menu::_closeOnEscape);
    type.Field("sharedContent", &Menu::_sharedContent);
}

void Menu::SharedContentSetActive(bool active) {
    for (const Ref<GameObject>& element : _sharedContent)
        if (GameObject* g = element.Get()) g->SetActive(active);
}

bool Menu::Open_Internal() {
    if (IsOpen()) return false;
    GetGameObject().SetActive(true);
    SharedContentSetActive(true);
    OnOpen();
    _onOpen.Invoke();
    return true;
}

bool Menu::Close_Internal() {
    if (!IsOpen()) return false;
    GetGameObject().SetActive(false);
    SharedContentSetActive(false);
    OnClose();
    _onClose.Invoke();
    return true;
}

bool Menu::Open(const Items& otherItems) {
    if (IsOpen()) return false;
    // Other main menus close first because closing hides their shared content; opening this one
    // afterwards shows again whatever both use.
    if (_type == MenuType::Main)
        for (const Ref<Menu>& other : otherItems)
            if (Menu* m = other.Get(); m && m != this && m->IsOpen() && m->_type == MenuType::Main) m->Close_Internal();
    GetTransform().SetAsLastSibling();
    Open_Internal();
    // Each kept overlay becomes last sibling in turn, so the latest in the list ends up last.
    for (const Ref<Menu>& other : otherItems)
        if (Menu* m = other.Get(); m && m != this && m->IsOpen() && m->_type == MenuType::Overlay && m->_keepOnTop)
            m->GetTransform().SetAsLastSibling();
    return true;
}

bool Menu::Close(const Items& otherItems) {
    if (!Close_Internal()) return false;
    // Content this menu shared with menus still open stays visible.
    for (const Ref<Menu>& other : otherItems)
        if (Menu* m = other.Get(); m && m != this && m->IsOpen()) m->SharedContentSetActive(true);
    return true;
}

void Menu::Update() {
    // The call without arguments goes through the group, if any, keeping its opened list current.
    if (_type == MenuType::Overlay && _closeOnEscape && InputSystem::GetKeyDown(KeyCode::Escape)) Close();
}

}  // namespace tether
