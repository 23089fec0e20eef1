#pragma once
// A component that shows an element tree in a window-less panel over the game: the debug
// panel's document. The root element carries the document's style sheets (the default one
// first); flipping the root's visibility shows and hides the whole panel.
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/UIElement.h"

namespace tether {

class UIDocument final : public Component {
    TETHER_TYPE(UIDocument, Component)

public:
    UIDocument();
    ~UIDocument() override;

    UIElement& RootVisualElement() { return *_root; }
    // The panel's place on the screen as fractions (x, y from the bottom left, width, height).
    Vector4 PanelRect() const { return _panelRect; }
    void SetPanelRect(Vector4 r) { _panelRect = r; }
    // Text size in pixels for elements without a font size of their own.
    float FontSize() const { return _fontSize; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawOverlay();

    std::unique_ptr<UIElement> _root;
    Ref<StyleSheet> _styleSheet;
    Vector4 _panelRect{0.0f, 0.35f, 1.0f, 0.65f};
    float _fontSize = 20.0f;
};

}  // namespace tether
