/*
 * Carries a tab's open or closed state to its image, its events and its menu, in that order. Open
 * first closes the other items it is given, so their close events come before this tab's open
 * event.
 */
#include "components/Tab.h"

#include "components/Menu.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace tether {

TETHER_ENUM_NAMES(Tab::ActivationType, {Tab::ActivationType::None, "None"}, {Tab::ActivationType::SpriteSwap, "SpriteSwap"})

TETHER_REGISTER(Tab) {
    type.Field("menu", &Tab::_menu);
    type.Field("activationType", &Tab::_activationType);
    type.Field("graphics", &Tab::_graphics);
    type.Field("activeSprite", &Tab::_activeSprite);
    type.Field("inactiveSprite", &Tab::_inactiveSprite);
}

void Tab::SetMenu(Menu* menu) { _menu = menu; }

void Tab::SetSpriteSwap(Image* graphics, Sprite* active, Sprite* inactive) {
    _activationType = ActivationType::SpriteSwap;
    _graphics = graphics;
    _activeSprite = active;
    _inactiveSprite = inactive;
    UpdateLook();
}

void Tab::OnPointerClick(PointerEventData&) { Open(); }

bool Tab::Open_Internal() {
    // A repeated call does nothing. Because the flag is set before the event, a listener that
    // opens this tab again returns here instead of recursing.
    if (_opened) return false;
    _opened = true;
    UpdateLook();
    _onOpen.Invoke();
    if (Menu* menu = _menu.Get()) menu->Open();
    return true;
}

bool Tab::Close_Internal() {
    // A tab starts flagged as open, so its first close runs in full and shows the inactive sprite.
    if (!_opened) return false;
    _opened = false;
    UpdateLook();
    _onClose.Invoke();
    if (Menu* menu = _menu.Get()) menu->Close();
    return true;
}

bool Tab::Open(const Items& otherItems) {
    if (_opened) return false;
    for (const Ref<Tab>& other : otherItems)
        if (Tab* t = other.Get(); t && t != this) t->Close_Internal();
    Open_Internal();
    return true;
}

bool Tab::Close(const Items&) { return Close_Internal(); }

void Tab::UpdateLook() {
    if (_activationType != ActivationType::SpriteSwap) return;
    if (Image* image = _graphics.Get()) image->SetSprite(_opened ? _activeSprite.Get() : _inactiveSprite.Get());
}

}  // namespace tether
