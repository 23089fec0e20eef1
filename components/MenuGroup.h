#pragma once
// The menus under one object; before the first frame it closes them all (when asked) and opens
// the start menu.
#include "components/GroupBase.h"
#include "components/Menu.h"
#include "core/Optional.h"

namespace tether {

class MenuGroup : public GroupBase<Menu> {
    TETHER_TYPE(MenuGroup, GroupBase<Menu>)

public:
    void Start() override;

    void SetCloseAllAtStart(bool on) { _closeAllAtStart = on; }
    void SetOpenAtStart(Menu* menu) { _openAtStart = Optional<Ref<Menu>>(Ref<Menu>(menu), menu != nullptr); }

private:
    bool _closeAllAtStart = false;
    Optional<Ref<Menu>> _openAtStart;
};

}  // namespace tether
