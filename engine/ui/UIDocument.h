#pragma once
// A component that shows an element tree in a window-less panel over the game: the debug
// panel's document. The root element sits in the document's container, which carries the
// style sheets (the default one, then the authored one) and takes more; flipping the root's
// visibility shows and hides the whole panel. An authored tree asset fills the root the first
// time the document is enabled.
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/UIElement.h"

namespace tether {

class UITreeAsset;

class UIDocument final : public Component {
    TETHER_TYPE(UIDocument, Component)

public:
    UIDocument();
    ~UIDocument() override;

    UIElement& RootVisualElement() { return *_root; }
    // The root's parent: where document-wide style sheets go.
    UIElement& Container() { return *_container; }
    // The panel's place on the screen as fractions (x, y from the bottom left, width, height).
    Vector4 PanelRect() const { return _panelRect; }
    void SetPanelRect(Vector4 r) { _panelRect = r; }
    // Text size in pixels for elements without a font size of their own.
    float FontSize() const { return _fontSize; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawOverlay();

    std::unique_ptr<UIElement> _container;
    UIElement* _root = nullptr;
    Ref<StyleSheet> _styleSheet;
    Ref<UITreeAsset> _visualTree;
    bool _built = false;
    Vector4 _panelRect{0.0f, 0.35f, 1.0f, 0.65f};
    float _fontSize = 20.0f;
    ScopedSubscription _overlay;  // while enabled
};

}  // namespace tether
