#pragma once
// Fills a debug panel: the panel calls PopulateContent whenever it is set up. The two scope
// records keep a provider's begin/end calls balanced:
//
//     void PopulateContent(DebugPanel& panel) override {
//         ContentProvider::TabGroup tab(panel, "LEVEL");
//         ContentProvider::Group row(panel, GroupOptions::Horizontal, "Time");
//         panel.AddButton("Slow", [] { Time::SetTimeScale(0.2f); });
//     }
#include <string>

#include "debug/GroupOptions.h"
#include "engine/core/Component.h"

namespace tether {

class DebugPanel;
class GroupElement;

class ContentProvider : public Component {
    TETHER_TYPE(ContentProvider, Component)

public:
    virtual void PopulateContent(DebugPanel& panel) = 0;

    // Begins a group when made, ends it when destroyed.
    class Group {
    public:
        Group(DebugPanel& panel, GroupOptions options, const std::string& name = "");
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        GroupElement* element() const { return _element; }

    private:
        DebugPanel& _panel;
        GroupElement* _element;
    };

    // Begins a tab group when made; makes the main tab group current again when destroyed.
    class TabGroup {
    public:
        TabGroup(DebugPanel& panel, const std::string& tabName);
        ~TabGroup();
        TabGroup(const TabGroup&) = delete;
        TabGroup& operator=(const TabGroup&) = delete;
        GroupElement* element() const { return _element; }

    private:
        DebugPanel& _panel;
        GroupElement* _element;
    };
};

}  // namespace tether
