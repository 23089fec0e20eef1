/*
 * Applies the two authored start settings to a group of menus.
 */
#include "components/MenuGroup.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(MenuGroup) {
    type.Field("closeAllAtStart", &MenuGroup::_closeAllAtStart);
    type.Field("openAtStart", &MenuGroup::_openAtStart);
}

void MenuGroup::Start() {
    // Closing comes first, or the start menu would be shut again at once.
    if (_closeAllAtStart) CloseAllItems();
    if (_openAtStart.enabled)
        if (Menu* menu = _openAtStart.value.Get()) menu->Open();
}

}  // namespace tether
