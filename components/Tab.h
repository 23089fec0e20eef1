#pragma once
// A tab: a click opens it (closing the other tabs of its group) and with it its menu. With the
// sprite-swap look its image shows the active or the inactive sprite.
#include "components/GroupBase.h"
#include "engine/ui/PointerEventData.h"

namespace tether {

class Menu;
class Image;
class Sprite;

class Tab : public GroupItemBase<Tab>, public IPointerClickHandler {
    TETHER_TYPE(Tab, GroupItemBase<Tab>)

public:
    enum class ActivationType { None = 0, SpriteSwap = 1 };

    bool Open(const Items& otherItems) override;
    bool Close(const Items& otherItems) override;
    bool Open_Internal() override;
    bool Close_Internal() override;
    bool IsOpen() const override { return _opened; }
    using GroupItemBase<Tab>::Open;
    using GroupItemBase<Tab>::Close;

    void OnPointerClick(PointerEventData& e) override;

    void SetMenu(Menu* menu);
    void SetSpriteSwap(Image* graphics, Sprite* active, Sprite* inactive);

private:
    void UpdateLook();

    Ref<Menu> _menu;
    ActivationType _activationType = ActivationType::None;
    Ref<Image> _graphics;
    Ref<Sprite> _activeSprite;
    Ref<Sprite> _inactiveSprite;
    bool _opened = true;
};

}  // namespace tether
