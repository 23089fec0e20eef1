#pragma once
// A screen or overlay panel that opens and closes; it is open exactly when its object is
// active. Opening a main menu closes the other open main menus of its group; overlays stay
// open, and an overlay kept on top is drawn above whatever opens after it.
#include <vector>

#include "components/GroupBase.h"
#include "engine/core/GameObject.h"

namespace tether {

class Menu : public GroupItemBase<Menu> {
    TETHER_TYPE(Menu, GroupItemBase<Menu>)

public:
    enum class MenuType { Overlay = 0, Main = 1 };

    bool Open(const Items& otherItems) override;
    bool Close(const Items& otherItems) override;
    bool Open_Internal() override;
    bool Close_Internal() override;
    bool IsOpen() const override { return GetGameObject().IsActiveSelf(); }
    using GroupItemBase<Menu>::Open;
    using GroupItemBase<Menu>::Close;

    // Shows or hides the elements this menu shares with others.
    void SharedContentSetActive(bool active);

    MenuType type() const { return _type; }
    void SetType(MenuType t) { _type = t; }
    void SetKeepOnTop(bool on) { _keepOnTop = on; }
    void SetCloseOnEscape(bool on) { _closeOnEscape = on; }
    std::vector<Ref<GameObject>>& sharedContent() { return _sharedContent; }

    void Update() override;

protected:
    virtual void OnOpen() {}
    virtual void OnClose() {}

private:
    MenuType _type = MenuType::Overlay;
    bool _keepOnTop = false;
    bool _closeOnEscape = true;
    std::vector<Ref<GameObject>> _sharedContent;
};

}  // namespace tether
