/*
 * Builds the element tree of one debug-panel group from its option flags and finds the group that
 * belongs to a tab. Controls go into an inner content element, so the label or foldout around it
 * stays apart from them.
 */
#include "debug/GroupElement.h"

#include "debug/StyleClasses.h"
#include "engine/ui/UIFoldout.h"
#include "engine/ui/UILabel.h"

namespace tether {

GroupElement::GroupElement(GroupOptions options, const std::string& label) : UIElement("Group" + label), _options(options) {
    AddToClassList(StyleClasses::group);
    auto content = std::make_unique<UIElement>("ContentContainer");
    // The raw pointer is taken before ownership moves into the tree below; ContentContainer and
    // AddContent rely on it for the life of the group.
    _content = content.get();
    if (HasFlag(options, GroupOptions::Vertical)) _content->AddToClassList(StyleClasses::verticalGroup);
    if (HasFlag(options, GroupOptions::Horizontal)) _content->AddToClassList(StyleClasses::horizontalGroup);
    if (HasFlag(options, GroupOptions::Borderless)) AddToClassList(StyleClasses::borderless);
    if (HasFlag(options, GroupOptions::Expandable)) {
        auto& expander = Add(std::make_unique<UIFoldout>(label, true, "Expander"));
        expander.AddToClassList(StyleClasses::expander);
        expander.Add(std::move(content));
    } else {
        // An empty label adds no label element, while an expandable group gets its foldout even
        // then.
        if (!label.empty()) Add(std::make_unique<UILabel>(label, "Label"));
        Add(std::move(content));
    }
}

GroupElement* GroupElement::GetFromTab(TabElement& tab, UIElement& root) {
    for (GroupElement* g : root.Query<GroupElement>())
        if (g->tab == &tab) return g;
    return nullptr;
}

}  // namespace tether
