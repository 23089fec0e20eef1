#pragma once
// The in-game debug panel: a row of tabs and, for the selected tab, nested groups of buttons,
// repeat buttons, toggles, labels and dropdowns, plus a console tab with the engine log.
//
// A ContentProvider on the same object fills it through the builder below whenever the panel
// is set up (each time it is enabled). Building works in begin/end pairs: BeginGroup/EndGroup
// nest groups inside the current tab group, BeginTabGroup/EndTabGroup open a new tab while
// no group is open. Every Add* goes into the innermost open group, or into the current tab
// group when none is open. Unbalanced calls are logged, and the panel still works.
//
// The panel is shown and hidden with the hide key (Escape) or by touching the screen with
// several fingers (three), and starts hidden.
#include <functional>
#include <string>
#include <vector>

#include "core/Optional.h"
#include "debug/GroupElement.h"
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/StyleSheet.h"

namespace tether {

class ConsoleElement;
class ContentProvider;
class Logger;
class TabElement;
class UIButton;
class UIDocument;
class UIDropdown;
class UILabel;
class UIRepeatButton;
class UIToggle;

class DebugPanel : public Component {
    TETHER_TYPE(DebugPanel, Component)

public:
    struct BaseSettings {
        TETHER_VALUE_TYPE(BaseSettings)
        Optional<KeyCode> hideButton{KeyCode::Escape, true};
        Optional<int> activateWithMultitouch{3, true};
        Optional<std::string> selectTabWithNameAtStart{"CONSOLE", false};
        std::string mainTabName = "COMMANDS";
        bool useConsoleTab = true;
        bool hideAtStart = true;
    };

    struct BindingSettings {
        TETHER_VALUE_TYPE(BindingSettings)
        std::string _bindingName = "DebugPanel";
        bool _allowToCreateNewGroups = true;
    };

    // Frames during which a multi-finger touch is not taken again after it toggled the panel.
    static constexpr int kMultitouchLockoutFrames = 20;

    DebugPanel() = default;
    ~DebugPanel() override;

    // Builder. Groups and tabs are owned by the panel's tree; the pointers stay valid until
    // the panel is set up again.
    GroupElement* BeginGroup(GroupOptions options, const std::string& name = "");
    GroupElement* EndGroup();
    GroupElement* BeginTabGroup(const std::string& tabName);
    GroupElement* EndTabGroup();
    UIButton& AddButton(const std::string& text, std::function<void()> callback);
    // Runs the callback while held: first after `delay`, then every `interval` seconds.
    UIRepeatButton& AddRepeatButton(const std::string& text, std::function<void()> callback, float delay, float interval);
    UIToggle& AddToggle(const std::string& text, bool defaultValue, std::function<void(bool)> onValueChanged);
    UILabel& AddLabel(const std::string& text);
    // The choices are read now and again at every press on the dropdown.
    UIDropdown& AddDropdown(const std::string& label, std::function<std::vector<std::string>()> choicesGetter,
                            std::function<void(int)> onValueChanged, int defaultIndex = 0);
    GroupElement* GetCurrentGroup() const;

    // Shows or hides the whole panel.
    void ToggleDrawing();
    bool IsDrawing() const;

    BaseSettings& baseSettings() { return _baseSettings; }
    BindingSettings& bindingSettings() { return _bindingSettings; }
    void SetUseStaticBinding(bool on) { _useStaticBinding = on; }
    void SetStyleSheet(StyleSheet* sheet) { _currentStyleSheet = sheet; }

    GroupElement* mainTabGroup() const { return _mainTabGroup; }
    GroupElement* consoleGroup() const { return _consoleGroup; }
    ConsoleElement* console() const { return _console; }
    UIElement* tabsRoot() const { return _tabsRoot; }
    UIElement* contentRoot() const { return _contentRoot; }
    UIDocument* document() const { return _document.Get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetUp();
    TabElement& AddTab(const std::string& name, GroupElement& content);
    void AddBoundButtons();
    void AddToCurrent(std::unique_ptr<UIElement> element);

    BaseSettings _baseSettings;
    bool _useStaticBinding = true;
    BindingSettings _bindingSettings;
    Ref<StyleSheet> _currentStyleSheet;

    Ref<UIDocument> _document;
    Ref<Logger> _logger;
    Ref<ContentProvider> _contentProvider;
    UIElement* _tabsRoot = nullptr;
    UIElement* _contentRoot = nullptr;
    std::vector<GroupElement*> _groupStack;
    GroupElement* _mainTabGroup = nullptr;
    GroupElement* _consoleGroup = nullptr;
    GroupElement* _currentGroup = nullptr;
    ConsoleElement* _console = nullptr;
    int _afterMultitouchFrames = 0;
    std::uint64_t _scrollConsoleAtFrame = 0;
};

}  // namespace tether
