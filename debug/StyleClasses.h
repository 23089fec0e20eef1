/*
 * Holds the class names that tie the panel's elements to the rules of a style sheet. They are
 * matched as text, so a changed string needs the same change in the rules that select it.
 */
#pragma once
// The style classes the debug panel puts on its elements.
namespace tether {

class UIElement;

namespace StyleClasses {
inline constexpr const char* horizontalGroup = "debug-panel-horizontal";
inline constexpr const char* verticalGroup = "debug-panel-vertical";
inline constexpr const char* button = "debug-panel-button";
inline constexpr const char* toggle = "debug-panel-toggle";
inline constexpr const char* dropdown = "debug-panel-dropdown";
inline constexpr const char* group = "debug-panel-group";
inline constexpr const char* expander = "debug-panel-group-expander";
inline constexpr const char* tab = "debug-panel-tab";
inline constexpr const char* selectedTab = "debug-panel-selected-tab";
// This name and "borderless" lack the "debug-panel-" prefix, so they can coincide with classes of
// other UI.
inline constexpr const char* hidden = "hidden";
inline constexpr const char* console = "debug-panel-console";
inline constexpr const char* borderless = "borderless";

// Adds or removes "hidden".
void SetHidden(UIElement& element, bool hidden);
void ToggleHidden(UIElement& element);
}  // namespace StyleClasses

}  // namespace tether
