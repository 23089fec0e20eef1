#pragma once
// An authored element tree: what a document shows when it is first enabled.
//
//     {"type": "UITreeAsset", "elements": [
//         {"name": "TabsContainer", "classes": ["debug-panel-horizontal"]},
//         {"name": "ContentContainer"},
//         {"kind": "Label", "text": "Hello"}]}
//
// Kinds: "Element" (the default), "Label", "Button", "Toggle", "Foldout".
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/ui/UIElement.h"

namespace tether {

struct UIElementDesc {
    TETHER_VALUE_TYPE(UIElementDesc)
    std::string kind = "Element";
    std::string name;
    std::vector<std::string> classes;
    std::string text;
    std::vector<UIElementDesc> children;
};

class UITreeAsset : public Asset {
    TETHER_TYPE(UITreeAsset, Asset)

public:
    const std::vector<UIElementDesc>& Elements() const { return _elements; }
    void SetElements(std::vector<UIElementDesc> e) { _elements = std::move(e); }
    // Adds the authored elements under `parent`. An unknown kind is logged with the asset's
    // file and made a plain element, so the rest of the tree still shows.
    void Build(UIElement& parent) const;

private:
    std::unique_ptr<UIElement> Make(const UIElementDesc& d) const;
    std::vector<UIElementDesc> _elements;
};

}  // namespace tether
