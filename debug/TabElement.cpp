/*
 * Links a tab button to the group it shows. The selected state lives in a style class on the
 * button, not in a field, and Select and Deselect keep that class, the group's visibility and its
 * enabled state in step. The group is held by raw pointer and must outlive the tab's use of it.
 */
#include "debug/TabElement.h"

#include "debug/GroupElement.h"
#include "debug/StyleClasses.h"

namespace tether {

TabElement::TabElement(const std::string& label, GroupElement& content)
    : UIButton(label, "Tab" + label), _content(&content) {
    AddToClassList(StyleClasses::tab);
    content.tab = this;
    _clicked.Subscribe([this] {
        // A click on the selected tab does nothing, whereas a direct call to Select raises
        // onSelect again.
        if (!IsSelected()) Select();
    });
}

bool TabElement::IsSelected() const { return ClassListContains(StyleClasses::selectedTab); }

void TabElement::Select() {
    // Only tabs under the same parent exclude each other; a tab without a parent just selects
    // itself.
    if (UIElement* parent = Parent())
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
            if (auto* sibling = dynamic_cast<TabElement*>(&parent->ElementAt(i)); sibling && sibling != this && sibling->IsSelected())
                sibling->Deselect();
    AddToClassList(StyleClasses::selectedTab);
    StyleClasses::SetHidden(*_content, false);
    _content->SetEnabled(true);
    _onSelect.Invoke();
}

void TabElement::Deselect() {
    RemoveFromClassList(StyleClasses::selectedTab);
    StyleClasses::SetHidden(*_content, true);
    _content->SetEnabled(false);
}

std::vector<TabElement*> TabElement::GetTabs(UIElement& root) { return root.Query<TabElement>(); }

TabElement* TabElement::FirstOrDefault(UIElement& root, const std::string& tabName) {
    return root.Q<TabElement>("Tab" + tabName);
}

void TabElement::Initialize(UIElement& root) {
    const std::vector<TabElement*> tabs = GetTabs(root);
    // Deselecting all first gives every group a known state, hidden and disabled, before one is
    // shown.
    for (TabElement* t : tabs) t->Deselect();
    if (!tabs.empty()) tabs.front()->Select();
}

}  // namespace tether
