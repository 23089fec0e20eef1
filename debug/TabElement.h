#pragma once
// A tab of the debug panel: a button "Tab<label>" that shows its group and hides the others.
#include <string>
#include <vector>

#include "engine/ui/UIButton.h"

namespace tether {

class GroupElement;

class TabElement : public UIButton {
public:
    TabElement(const std::string& label, GroupElement& content);

    // Deselects the selected sibling tab, selects this one, shows its group, raises onSelect.
    void Select();
    void Deselect();
    bool IsSelected() const;

    GroupElement* content() const { return _content; }
    CallbackSink<>& onSelect() { return _onSelect; }

    static std::vector<TabElement*> GetTabs(UIElement& root);
    // The tab named "Tab" + tabName; null when none.
    static TabElement* FirstOrDefault(UIElement& root, const std::string& tabName);
    // Deselects every tab, then selects the first.
    static void Initialize(UIElement& root);

private:
    GroupElement* _content;
    CallbackList<> _onSelect;
};

}  // namespace tether
