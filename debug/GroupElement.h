#pragma once
// A group of debug-panel controls: "Group<label>", class "debug-panel-group", holding a
// "ContentContainer" (inside an "Expander" foldout when expandable, after a "Label" otherwise).
#include <string>

#include "debug/GroupOptions.h"
#include "engine/ui/UIElement.h"

namespace tether {

class TabElement;

class GroupElement : public UIElement {
public:
    GroupElement(GroupOptions options, const std::string& label = "");

    UIElement& ContentContainer() override { return *_content; }
    void AddContent(std::unique_ptr<UIElement> element) { _content->Add(std::move(element)); }
    GroupOptions Options() const { return _options; }

    // The tab that shows this group, if any.
    TabElement* tab = nullptr;

    // The first group under root shown by the tab; null when none.
    static GroupElement* GetFromTab(TabElement& tab, UIElement& root);

private:
    UIElement* _content = nullptr;
    GroupOptions _options;
};

}  // namespace tether
