/*
 * Builds a panel of tabs and nested groups inside a UI document and fills it with buttons,
 * toggles, labels and dropdowns. SetUp rebuilds the tree at each enable: main tab, provider
 * content, console tab, then buttons bound by attribute. The Begin and End calls move a cursor
 * made of the current tab's group and a stack of open groups, and the Add calls place their
 * element there. Update handles the delayed console scroll and the touch and key switches that
 * show or hide the root.
 */
#include "debug/DebugPanel.h"

#include <algorithm>
#include <cctype>

#include "debug/ConsoleElement.h"
#include "debug/ContentProvider.h"
#include "debug/DebugPanelStaticBinder.h"
#include "debug/Logger.h"
#include "debug/StyleClasses.h"
#include "debug/TabElement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDocument.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIToggle.h"

namespace tether {

TETHER_REGISTER_NAMED(DebugPanel::BaseSettings, "DebugPanel.BaseSettings") {
    type.Field("hideButton", &DebugPanel::BaseSettings::hideButton);
    type.Field("activateWithMultitouch", &DebugPanel::BaseSettings::activateWithMultitouch);
    type.Field("selectTabWithNameAtStart", &DebugPanel::BaseSettings::selectTabWithNameAtStart);
    type.Field("mainTabName", &DebugPanel::BaseSettings::mainTabName);
    type.Field("useConsoleTab", &DebugPanel::BaseSettings::useConsoleTab);
    type.Field("hideAtStart", &DebugPanel::BaseSettings::hideAtStart);
}

// Field names drop the members' leading underscore: the _allowToCreateNewGroups named in the
// missing-hierarchy error is "allowToCreateNewGroups" here.
TETHER_REGISTER_NAMED(DebugPanel::BindingSettings, "DebugPanel.BindingSettings") {
    type.Field("bindingName", &DebugPanel::BindingSettings::_bindingName);
    type.Field("allowToCreateNewGroups", &DebugPanel::BindingSettings::_allowToCreateNewGroups);
}

TETHER_REGISTER(DebugPanel) {
    type.Field("baseSettings", &DebugPanel::_baseSettings);
    type.Field("useStaticBinding", &DebugPanel::_useStaticBinding);
    type.Field("bindingSettings", &DebugPanel::_bindingSettings);
    type.Field("currentStyleSheet", &DebugPanel::_currentStyleSheet);
}

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values away from std::tolower, which does not accept them.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Joins the parts for error messages: {"Time", "Slow"} gives "Time/Slow".
std::string JoinPath(const std::vector<std::string>& path) {
    std::string joined;
    for (const std::string& p : path) joined += (joined.empty() ? "" : "/") + p;
    return joined;
}

}  // namespace

DebugPanel::~DebugPanel() = default;

// SetUp gives up without a document, so this has to happen before OnEnable.
void DebugPanel::Awake() {
    // The panel draws through a document on its own object; one is added when missing.
    if (!GetGameObject().GetComponent<UIDocument>()) GetGameObject().AddComponent<UIDocument>();
}

void DebugPanel::OnEnable() { SetUp(); }

void DebugPanel::SetUp() {
    _document = GetGameObject().GetComponent<UIDocument>();
    _logger = GetGameObject().GetComponent<Logger>();
    _contentProvider = GetGameObject().GetComponent<ContentProvider>();
    if (!_document) return;
    UIElement& root = _document->RootVisualElement();
    // The stack and the console pointers refer to elements of the earlier build, which is cleared
    // further down.
    _groupStack.clear();
    _console = nullptr;
    _consoleGroup = nullptr;

    // A document without a tree of its own gets the standard one: tabs above content.
    if (root.ChildCount() == 0) {
        root.Add(std::make_unique<UIElement>("TabsContainer")).AddToClassList(StyleClasses::horizontalGroup);
        root.Add(std::make_unique<UIElement>("ContentContainer")).AddToClassList(StyleClasses::verticalGroup);
    }
    if (StyleSheet* sheet = _currentStyleSheet.Get()) {
        UIElement& styled = root.Parent() ? *root.Parent() : root;
        // SetUp can run repeatedly on the same document, so the sheet is added only if it isn't
        // attached yet.
        if (std::none_of(styled.StyleSheets().begin(), styled.StyleSheets().end(), [&](const Ref<StyleSheet>& s) { return s == sheet; }))
            styled.AddStyleSheet(*sheet);
    }

    _contentRoot = root.Q("ContentContainer");
    if (!_contentRoot) {
        Log::Error("Query element with name ContentContainer not found", this);
        return;
    }
    _tabsRoot = root.Q("TabsContainer");
    if (!_tabsRoot) {
        Log::Error("Query element with name TabsContainer not found", this);
        return;
    }
    // Set up again after being disabled: the earlier build goes.
    _contentRoot->Clear();
    _tabsRoot->Clear();

    _mainTabGroup = &_contentRoot->Add(std::make_unique<GroupElement>(GroupOptions::Vertical));
    // The cursor is set before the provider runs, so content added outside a tab group lands in
    // the main tab.
    _currentGroup = _mainTabGroup;
    AddTab(_baseSettings.mainTabName, *_mainTabGroup);

    if (ContentProvider* provider = _contentProvider.Get()) provider->PopulateContent(*this);

    if (Logger* logger = _logger.Get()) logger->SetEnabled(_baseSettings.useConsoleTab);
    if (_baseSettings.useConsoleTab) {
        // The console group goes straight into the content root and not through the cursor, so a
        // group the provider left open can't swallow it.
        _consoleGroup = &_contentRoot->Add(std::make_unique<GroupElement>(GroupOptions::Vertical, "CONSOLE"));
        TabElement& consoleTab = AddTab("CONSOLE", *_consoleGroup);
        if (!_logger) _logger = &GetGameObject().AddComponent<Logger>();
        _console = &_consoleGroup->ContentContainer().Add(std::make_unique<ConsoleElement>(*_logger));
        // Scrolling waits for the next frame: a tab selected in frame 10 stores 11, and Update
        // scrolls once the count reaches 11.
        consoleTab.onSelect().Subscribe([this] { _scrollConsoleAtFrame = Time::FrameCount() + 1; });
    }

    // Unbalanced calls are reported and then reset, so the cursor is back at the main tab whatever
    // the provider did.
    if (!_groupStack.empty()) Log::Error("EndGroup called less times than BeginGroup", this);
    if (_currentGroup != _mainTabGroup) Log::Error("Tab group were not closed with EndTabGroup", this);
    _groupStack.clear();
    _currentGroup = _mainTabGroup;

    // Bound buttons come after the provider and the console, because they look up tabs and groups
    // that those have made.
    if (_useStaticBinding) AddBoundButtons();

    // Runs once every tab is in place, and before a start tab is selected.
    TabElement::Initialize(*_tabsRoot);
    if (_baseSettings.selectTabWithNameAtStart.enabled)
        if (TabElement* tab = TabElement::FirstOrDefault(*_tabsRoot, _baseSettings.selectTabWithNameAtStart.value)) tab->Select();

    // The test matters when the panel is enabled again while hidden: toggling without it would
    // show the panel.
    if (_baseSettings.hideAtStart && IsDrawing()) ToggleDrawing();
}

TabElement& DebugPanel::AddTab(const std::string& name, GroupElement& content) {
    return _tabsRoot->Add(std::make_unique<TabElement>(name, content));
}

void DebugPanel::Update() {
    // Zero means no scroll is pending. It is reset before scrolling, so each selection scrolls
    // once.
    if (_scrollConsoleAtFrame != 0 && Time::FrameCount() >= _scrollConsoleAtFrame) {
        _scrollConsoleAtFrame = 0;
        if (_console) _console->ScrollToBottom();
    }
    if (_baseSettings.activateWithMultitouch.enabled) {
        // While the lockout counts down touches are ignored, so fingers held on the screen don't
        // flip the panel every frame. The hide key still works meanwhile.
        if (_afterMultitouchFrames > 0) {
            --_afterMultitouchFrames;
        } else if (InputSystem::TouchCount() >= _baseSettings.activateWithMultitouch.value) {
            ToggleDrawing();
            _afterMultitouchFrames = kMultitouchLockoutFrames;
            // Leaves before the key test, so touch and key in the same frame don't toggle twice
            // and cancel out.
            return;
        }
    }
    if (_baseSettings.hideButton.enabled && InputSystem::GetKeyDown(_baseSettings.hideButton.value)) ToggleDrawing();
}

// The innermost open group wins; with none open it is the current tab's group.
GroupElement* DebugPanel::GetCurrentGroup() const { return _groupStack.empty() ? _currentGroup : _groupStack.back(); }

void DebugPanel::AddToCurrent(std::unique_ptr<UIElement> element) {
    if (GroupElement* group = GetCurrentGroup()) group->AddContent(std::move(element));
}

// Nests the new group in the current one and makes it the target of later Add calls until EndGroup
// pops it. Returns null when there is no group to nest in.
GroupElement* DebugPanel::BeginGroup(GroupOptions options, const std::string& name) {
    GroupElement* current = GetCurrentGroup();
    if (!current) return nullptr;
    auto& group = current->ContentContainer().Add(std::make_unique<GroupElement>(options, name));
    _groupStack.push_back(&group);
    return &group;
}

// An extra call is logged and returns null, leaving the cursor as it was.
GroupElement* DebugPanel::EndGroup() {
    if (_groupStack.empty()) {
        Log::Error("EndGroup called more times than BeginGroup", this);
        return nullptr;
    }
    GroupElement* group = _groupStack.back();
    _groupStack.pop_back();
    return group;
}

GroupElement* DebugPanel::BeginTabGroup(const std::string& tabName) {
    // Open groups belong to the current tab and take precedence over _currentGroup, so switching
    // tabs now would keep sending content to the old one.
    if (!_groupStack.empty()) {
        Log::Error("BeginTabGroup can only be called inside of root group (When all child groups are closed)", this);
        return nullptr;
    }
    if (!_contentRoot || !_tabsRoot) return nullptr;
    auto& group = _contentRoot->Add(std::make_unique<GroupElement>(GroupOptions::Vertical, tabName));
    AddTab(tabName, group);
    // Tabs don't nest: beginning another simply replaces the current one, and EndTabGroup goes
    // back to the main tab, not to the previous tab.
    _currentGroup = &group;
    return &group;
}

// Returns the group that was current, which is the main one if no tab group was open.
GroupElement* DebugPanel::EndTabGroup() {
    GroupElement* was = _currentGroup;
    _currentGroup = _mainTabGroup;
    return was;
}

UIButton& DebugPanel::AddButton(const std::string& text, std::function<void()> callback) {
    auto button = std::make_unique<UIButton>(text);
    button->AddToClassList(StyleClasses::button);
    if (callback) button->Clicked().Subscribe(std::move(callback));
    // The reference is taken before the move, because ownership then passes to the group.
    UIButton& ref = *button;
    AddToCurrent(std::move(button));
    return ref;
}

// Delay and interval are in seconds: 0.25 becomes 250 ms, and 0.0015 becomes 1 ms.
UIRepeatButton& DebugPanel::AddRepeatButton(const std::string& text, std::function<void()> callback, float delay, float interval) {
    // The toolkit counts whole milliseconds; fractions are cut off.
    auto button = std::make_unique<UIRepeatButton>(text, std::move(callback), long(delay * 1000.0f), long(interval * 1000.0f));
    button->AddToClassList(StyleClasses::button);
    UIRepeatButton& ref = *button;
    AddToCurrent(std::move(button));
    return ref;
}

UIToggle& DebugPanel::AddToggle(const std::string& text, bool defaultValue, std::function<void(bool)> onValueChanged) {
    auto toggle = std::make_unique<UIToggle>(text, defaultValue);
    toggle->AddToClassList(StyleClasses::toggle);
    if (onValueChanged) toggle->ValueChanged().Subscribe(std::move(onValueChanged));
    UIToggle& ref = *toggle;
    AddToCurrent(std::move(toggle));
    return ref;
}

UILabel& DebugPanel::AddLabel(const std::string& text) {
    auto label = std::make_unique<UILabel>(text);
    UILabel& ref = *label;
    AddToCurrent(std::move(label));
    return ref;
}

// The getter is called once now and again at each pointer press, so the choices are current when
// the list is opened. Without a getter the dropdown stays empty.
UIDropdown& DebugPanel::AddDropdown(const std::string& label, std::function<std::vector<std::string>()> choicesGetter,
                                    std::function<void(int)> onValueChanged, int defaultIndex) {
    auto dropdown = std::make_unique<UIDropdown>(label, choicesGetter ? choicesGetter() : std::vector<std::string>{}, 0);
    dropdown->AddToClassList(StyleClasses::dropdown);
    // The default is set before onValueChanged is subscribed, so this call can't reach the
    // callback.
    dropdown->SetIndex(defaultIndex);
    UIDropdown* raw = dropdown.get();
    if (choicesGetter) dropdown->PointerDown().Subscribe([raw, choicesGetter] { raw->SetChoices(choicesGetter()); });
    if (onValueChanged) dropdown->ValueChanged().Subscribe(std::move(onValueChanged));
    AddToCurrent(std::move(dropdown));
    return *raw;
}

// Flips the visibility of the document's root and keeps the tree, so the panel returns with its
// contents.
void DebugPanel::ToggleDrawing() {
    if (!_document) return;
    UIElement& root = _document->RootVisualElement();
    root.SetVisible(!root.Visible());
}

// A panel without a document counts as not drawing.
bool DebugPanel::IsDrawing() const { return _document && _document->RootVisualElement().Visible(); }

// Places one button for each binding registered under this panel's binding name. It finds the tab,
// walks the path group by group and puts the button in the last group.
void DebugPanel::AddBoundButtons() {
    const std::vector<StaticBindedButton>* bindings = DebugPanelStaticBinder::GetBindingsForPanel(_bindingSettings._bindingName);
    if (!bindings || !_tabsRoot || !_contentRoot) return;
    // One lookup serves all bindings, as the loop adds groups but no tabs.
    const std::vector<TabElement*> tabs = TabElement::GetTabs(*_tabsRoot);
    for (const StaticBindedButton& binding : *bindings) {
        const DebugPanelButtonAttribute& attribute = binding.attribute;
        // Both the attribute and the panel's settings must agree before missing groups are made.
        const bool mayCreate = attribute.AllowToCreateGroups && _bindingSettings._allowToCreateNewGroups;

        TabElement* tab = nullptr;
        for (TabElement* t : tabs)
            if (EqualsIgnoringCase(t->Name(), "Tab" + attribute.tab)) {
                tab = t;
                break;
            }
        // An unknown tab name falls back to the first tab, and a tab without a group to the main
        // group.
        if (!tab && !tabs.empty()) tab = tabs.front();
        GroupElement* group = tab ? GroupElement::GetFromTab(*tab, *_contentRoot) : nullptr;
        if (!group) group = _mainTabGroup;

        bool placed = true;
        const std::vector<std::string>& path = attribute.path;
        // The last path entry is the button's text, the ones before it are groups: {"Time",
        // "Slow"} puts "Slow" into group "Time". Writing i + 1 keeps an empty path from wrapping
        // the unsigned size.
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            // The lookup uses the name with a "Group" prefix, while a new group is given the bare
            // name.
            GroupElement* next = group->ContentContainer().Q<GroupElement>("Group" + path[i]);
            if (!next && !mayCreate) {
                Log::Error("Missing hierarchy for Tab" + attribute.tab + "/" + JoinPath(path) +
                               ". You might want to enable _allowToCreateNewGroups",
                           this);
                // mayCreate is fixed for the binding, so a path that fails here has not left half
                // of its groups behind.
                placed = false;
                break;
            }
            if (!next)
                next = &group->ContentContainer().Add(std::make_unique<GroupElement>(
                    attribute.PreferHorizontalGroups ? GroupOptions::Horizontal : GroupOptions::None, path[i]));
            group = next;
        }
        if (!placed) continue;
        // With no path, or an empty last entry, the button shows the bound member's own name.
        const std::string text = path.empty() || path.back().empty() ? binding.info->name : path.back();
        auto button = std::make_unique<UIButton>(text);
        button->AddToClassList(StyleClasses::button);
        StaticBindedButton target = binding;  // a copy: the binder may be rebuilt later
        button->Clicked().Subscribe([target] { target.Invoke(); });
        group->AddContent(std::move(button));
    }
}

}  // namespace tether
