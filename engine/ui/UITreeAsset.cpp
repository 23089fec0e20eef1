/*
 * Builds live UI elements from authored descriptions. Build walks the top-level list and Make
 * recurses through the children, so a subtree is complete before its parent receives it.
 */
#include "engine/ui/UITreeAsset.h"

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIFoldout.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIToggle.h"

namespace tether {

TETHER_REGISTER(UIElementDesc) {
    type.Field("kind", &UIElementDesc::kind);
    type.Field("name", &UIElementDesc::name);
    type.Field("classes", &UIElementDesc::classes);
    type.Field("text", &UIElementDesc::text);
    type.Field("children", &UIElementDesc::children);
}
TETHER_REGISTER(UITreeAsset) { type.Field("elements", &UITreeAsset::_elements); }

std::unique_ptr<UIElement> UITreeAsset::Make(const UIElementDesc& d) const {
    std::unique_ptr<UIElement> e;
    // Kinds match by exact spelling, so "label" falls through to the error branch. A plain element
    // takes only the name; any authored text is ignored there.
    if (d.kind == "Element") e = std::make_unique<UIElement>(d.name);
    else if (d.kind == "Label") e = std::make_unique<UILabel>(d.text, d.name);
    else if (d.kind == "Button") e = std::make_unique<UIButton>(d.text, d.name);
    else if (d.kind == "Foldout") e = std::make_unique<UIFoldout>(d.text, true, d.name);
    else if (d.kind == "Toggle") {
        // This constructor takes no name, so the name is set in a separate step.
        e = std::make_unique<UIToggle>(d.text);
        e->SetName(d.name);
    } else {
        Log::Error(GetPath() + ": element \"" + d.name + "\": unknown kind \"" + d.kind + "\", made a plain element", this);
        e = std::make_unique<UIElement>(d.name);
    }
    for (const auto& c : d.classes) e->AddToClassList(c);
    // Adds in authored order; the recursion ends at a description without children.
    for (const auto& child : d.children) e->ContentContainer().Add(Make(child));
    return e;
}

void UITreeAsset::Build(UIElement& parent) const {
    for (const auto& d : _elements) parent.ContentContainer().Add(Make(d));
}

}  // namespace tether
