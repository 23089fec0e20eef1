/*
 * Ties the panel's begin and end calls to the lifetime of the two scope records, so an inner group
 * declared after its tab is closed before it.
 */
#include "debug/ContentProvider.h"

#include "debug/DebugPanel.h"

namespace tether {

TETHER_REGISTER(ContentProvider) {}

ContentProvider::Group::Group(DebugPanel& panel, GroupOptions options, const std::string& name)
    : _panel(panel), _element(panel.BeginGroup(options, name)) {}
ContentProvider::Group::~Group() { _panel.EndGroup(); }

ContentProvider::TabGroup::TabGroup(DebugPanel& panel, const std::string& tabName)
    : _panel(panel), _element(panel.BeginTabGroup(tabName)) {}
ContentProvider::TabGroup::~TabGroup() { _panel.EndTabGroup(); }

}  // namespace tether
