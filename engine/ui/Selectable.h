#pragma once
// The base of controls the pointer works: an interactable switch (combined with the canvas
// groups above) and state colours applied to a target graphic.
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace tether {

struct ColorBlock {
    TETHER_VALUE_TYPE(ColorBlock)
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
    TETHER_TYPE(Selectable, Component)

public:
    // Its own switch and every canvas group above it allow interaction.
    bool IsInteractable() const;
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g) { _targetGraphic = g; }
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& c) { _colors = c; }
    bool IsPressed() const { return _isPressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void LateUpdate() override;
    void OnDisable() override;

protected:
    Ref<Graphic> _targetGraphic;
    bool _interactable = true;
    ColorBlock _colors;
    bool _isPressed = false;
    bool _isHovered = false;
};

}  // namespace tether
