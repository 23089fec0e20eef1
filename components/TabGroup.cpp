/*
 * Closes all items of the group at start, then opens the chosen tab if one is set.
 */
#include "components/TabGroup.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(TabGroup) { type.Field("openAtStart", &TabGroup::_openAtStart); }

void TabGroup::Start() {
    CloseAllItems();
    if (Tab* tab = _openAtStart.Get()) OpenItem(*tab);
}

}  // namespace tether
