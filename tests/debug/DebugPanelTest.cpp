// The panel's tree, its builder and its balance errors, tabs, controls and showing/hiding.
#include <gtest/gtest.h>

#include "debug/ConsoleElement.h"
#include "debug/Logger.h"
#include "debug/StyleClasses.h"
#include "debug/TabElement.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDocument.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIFoldout.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIToggle.h"
#include "tests/debug/DebugTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tether {

// Registered here once for the test files that share the provider's header.
TETHER_REGISTER(LambdaContentProvider) {}

namespace {

using test::DebugPanelTest;
using test::LogCapture;

TEST_F(DebugPanelTest, BuildsTabsGroupsAndControlsWithTheirClasses) {
    int pressed = 0;
    bool toggled = false;
    int chosen = -1;
    DebugPanel& panel = MakePanel([&](DebugPanel& p) {
        {
            // The inner block closes this group before the tab group opens, because a tab group
            // may only begin when all child groups are closed.
            ContentProvider::Group row(p, GroupOptions::Horizontal | GroupOptions::Borderless, "Time");
            p.AddButton("Slow", [&] { ++pressed; });
            p.AddToggle("Pause", false, [&](bool v) { toggled = v; });
        }
        ContentProvider::TabGroup tab(p, "LEVEL");
        // Declared after the tab, so it is destroyed and thereby closed first, which is the order
        // the builder's balance check needs.
        ContentProvider::Group folded(p, GroupOptions::Expandable | GroupOptions::Vertical, "Cheats");
        p.AddDropdown("Level", [] { return std::vector<std::string>{"1", "2", "3"}; }, [&](int i) { chosen = i; }, 1);
        // The times are given in seconds and kept as whole milliseconds: 0.0999 s is 99.9 ms and
        // becomes 99.
        p.AddRepeatButton("Spawn", [] {}, 0.3f, 0.0999f);
        p.AddLabel("hello");
    });
    UIElement& root = panel.document()->RootVisualElement();

    // Only LEVEL comes from the provider. The panel puts its own COMMANDS tab before it and the
    // CONSOLE tab after it.
    std::vector<std::string> tabNames;
    for (TabElement* t : TabElement::GetTabs(root)) tabNames.push_back(t->Name());
    EXPECT_EQ(tabNames, (std::vector<std::string>{"TabCOMMANDS", "TabLEVEL", "TabCONSOLE"}));

    GroupElement* time = root.Q<GroupElement>("GroupTime");
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->ClassListContains("debug-panel-group"));
    EXPECT_TRUE(time->ClassListContains("borderless"));
    EXPECT_TRUE(time->ContentContainer().ClassListContains("debug-panel-horizontal"));
    EXPECT_EQ(time->ElementAt(0).Name(), "Label");
    // The empty name matches any, so the element is found by its type and class alone.
    auto* slow = time->Q<UIButton>("", "debug-panel-button");
    ASSERT_NE(slow, nullptr);
    slow->Click();
    EXPECT_EQ(pressed, 1);
    time->Q<UIToggle>("", "debug-panel-toggle")->SetValue(true);
    EXPECT_TRUE(toggled);

    GroupElement* cheats = root.Q<GroupElement>("GroupCheats");
    ASSERT_NE(cheats, nullptr);
    auto* expander = cheats->Q<UIFoldout>("Expander", "debug-panel-group-expander");
    ASSERT_NE(expander, nullptr);
    // In an expandable group the content sits inside the foldout, so folding it hides the
    // controls. ContentContainer() still finds it there.
    EXPECT_EQ(&expander->ElementAt(0), &cheats->ContentContainer());
    EXPECT_TRUE(cheats->ContentContainer().ClassListContains("debug-panel-vertical"));
    EXPECT_EQ(GroupElement::GetFromTab(*TabElement::FirstOrDefault(root, "LEVEL"), root), root.Q<GroupElement>("GroupLEVEL"));
    auto* dropdown = cheats->Q<UIDropdown>("", "debug-panel-dropdown");
    // The starting index is the last argument of AddDropdown. The callback gets the index, not the
    // text: picking "3" reports 2.
    EXPECT_EQ(dropdown->Index(), 1);
    dropdown->SetIndex(2);
    EXPECT_EQ(chosen, 2);
    auto* spawn = cheats->Q<UIRepeatButton>();
    EXPECT_EQ(spawn->DelayMs(), 300);
    EXPECT_EQ(spawn->IntervalMs(), 99);  // whole milliseconds, cut off
}

// An unselected tab's content is both hidden by class and disabled. The second part matters
// because a disabled button ignores clicks, even those made from code.
TEST_F(DebugPanelTest, TheFirstTabStartsSelectedAndSelectingHidesTheOthers) {
    DebugPanel& panel = MakePanel([](DebugPanel& p) {
        ContentProvider::TabGroup tab(p, "LEVEL");
    });
    UIElement& root = panel.document()->RootVisualElement();
    TabElement* commands = TabElement::FirstOrDefault(root, "COMMANDS");
    TabElement* level = TabElement::FirstOrDefault(root, "LEVEL");
    EXPECT_TRUE(commands->ClassListContains("debug-panel-selected-tab"));
    EXPECT_FALSE(commands->content()->ClassListContains("hidden"));
    EXPECT_TRUE(level->content()->ClassListContains("hidden"));
    EXPECT_FALSE(level->content()->EnabledSelf());
    level->Click();
    EXPECT_TRUE(level->ClassListContains("debug-panel-selected-tab"));
    EXPECT_FALSE(commands->ClassListContains("debug-panel-selected-tab"));
    EXPECT_TRUE(commands->content()->ClassListContains("hidden"));
    EXPECT_TRUE(level->content()->EnabledSelf());
}

TEST_F(DebugPanelTest, SelectsTheNamedTabAtStart) {
    // Only the flag is set, so the tab that opens is the one the settings name by default. The
    // setting is read at start, which is why it goes through the configure step that runs before
    // activation.
    DebugPanel& panel = MakePanel({}, false, [](DebugPanel& p) { p.baseSettings().selectTabWithNameAtStart.enabled = true; });
    EXPECT_TRUE(TabElement::FirstOrDefault(panel.document()->RootVisualElement(), "CONSOLE")->IsSelected());
}

TEST_F(DebugPanelTest, UnbalancedBuildersAreLoggedAndThePanelStillWorks) {
    // Each case compares the full list of errors, so an additional message fails it as much as a
    // missing one. A refused BeginTabGroup or EndGroup returns null and leaves nothing open that
    // would need closing.
    struct Case {
        const char* name;
        std::function<void(DebugPanel&)> build;
        std::vector<std::string> errors;
    } cases[] = {
        {"two begins, one end",
         [](DebugPanel& p) {
             p.BeginGroup(GroupOptions::None, "A");
             p.BeginGroup(GroupOptions::None, "B");
             p.EndGroup();
         },
         {"EndGroup called less times than BeginGroup"}},
        {"end without begin", [](DebugPanel& p) { EXPECT_EQ(p.EndGroup(), nullptr); },
         {"EndGroup called more times than BeginGroup"}},
        {"tab group inside a group",
         [](DebugPanel& p) {
             p.BeginGroup(GroupOptions::None, "A");
             EXPECT_EQ(p.BeginTabGroup("LATE"), nullptr);
             p.EndGroup();
         },
         {"BeginTabGroup can only be called inside of root group (When all child groups are closed)"}},
        {"tab group left open", [](DebugPanel& p) { p.BeginTabGroup("OPEN"); }, {"Tab group were not closed with EndTabGroup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so earlier errors do not count, and before MakePanel, because
        // the provider runs while the panel is being activated.
        const LogCapture log(LogLevel::Error);
        DebugPanel& panel = MakePanel(c.build);
        EXPECT_EQ(log.Messages(), c.errors);
        // Whatever was left open, the panel ends up back on its main tab, so later additions do
        // not land in a forgotten group.
        EXPECT_EQ(panel.GetCurrentGroup(), panel.mainTabGroup());
        panel.AddButton("after", {});  // still builds into the main tab
        EXPECT_NE(panel.mainTabGroup()->Q<UIButton>(), nullptr);
        // Takes the panel away and runs a frame before the next case makes another.
        Destroy(&panel.GetGameObject());
        Frames(1);
    }
}

TEST_F(DebugPanelTest, DropdownReadsItsChoicesAgainAtEveryPress) {
    std::vector<std::string> choices{"a", "b"};
    // The choices are captured by reference, so the provider sees the later assignment. The
    // dropdown keeps its own copy of 2 entries until a press makes it ask again.
    DebugPanel& panel = MakePanel([&](DebugPanel& p) { p.AddDropdown("Pick", [&] { return choices; }, {}, 0); });
    auto* dropdown = panel.mainTabGroup()->Q<UIDropdown>();
    EXPECT_EQ(dropdown->Choices(), choices);
    choices = {"x", "y", "z"};
    EXPECT_EQ(dropdown->Choices().size(), 2u);
    dropdown->SimulatePointerDown();
    EXPECT_EQ(dropdown->Choices(), choices);
}

TEST_F(DebugPanelTest, ThreeFingersToggleOnceThenOnlyAfterTwentyFrames) {
    // The input state is shared by the whole program, so it is reset on both sides to keep touches
    // from leaking between tests. Attaching it to the engine lets the frames below advance it.
    InputSystem::Reset();
    InputSystem::Attach(*engine);
    DebugPanel& panel = MakePanel({}, true);
    EXPECT_FALSE(panel.IsDrawing());  // hidden at start
    for (int f = 0; f < 3; ++f) InputSystem::FeedTouch(f, TouchPhase::Began, Vector2(100.0f + 50.0f * float(f), 300.0f));
    std::vector<int> toggledAt;
    bool drawing = panel.IsDrawing();
    // The toggle in frame 0 locks the gesture for frames 1 to 20, so 21 is the next and 42 the one
    // after. The following one would be 63, beyond the 45 frames run.
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        if (panel.IsDrawing() != drawing) toggledAt.push_back(frame);
        drawing = panel.IsDrawing();
    }
    // Held all along: toggles at once, then after each lockout of 20 frames.
    EXPECT_EQ(toggledAt, (std::vector<int>{0, 21, 42}));
    for (int f = 0; f < 3; ++f) InputSystem::FeedTouch(f, TouchPhase::Ended, Vector2(0.0f));
    // 30 frames outlast the lockout begun at frame 42. Otherwise the two-finger check below could
    // pass merely because toggling was still locked.
    Frames(30);
    const bool settled = panel.IsDrawing();
    InputSystem::FeedTouch(0, TouchPhase::Began, Vector2(10.0f));
    InputSystem::FeedTouch(1, TouchPhase::Began, Vector2(20.0f));
    Frames(3);
    EXPECT_EQ(panel.IsDrawing(), settled);  // two fingers are not enough
    InputSystem::Reset();
}

TEST_F(DebugPanelTest, TheHideKeyTogglesTheDrawing) {
    InputSystem::Reset();
    InputSystem::Attach(*engine);
    // Shown from the start, since hideAtStart is off by default, so the first press has to hide
    // it.
    DebugPanel& panel = MakePanel({});
    ASSERT_TRUE(panel.IsDrawing());
    InputSystem::FeedKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_FALSE(panel.IsDrawing());
    InputSystem::FeedKey(KeyCode::Escape, false);
    Frames(2);
    EXPECT_FALSE(panel.IsDrawing());  // only the press toggles
    InputSystem::Reset();
}

TEST_F(DebugPanelTest, ConsoleListsTheLogAndClearEmptiesIt) {
    Log::SetEchoToStderr(false);
    DebugPanel& panel = MakePanel({});
    ASSERT_NE(panel.console(), nullptr);
    Logger* logger = panel.GetGameObject().GetComponent<Logger>();
    ASSERT_NE(logger, nullptr);  // added by the panel
    // Logged through Log, not handed to the logger, so this covers the whole way from a log call
    // to the list.
    Log::Info("ready");
    Log::Warning("careful");
    EXPECT_EQ(panel.console()->List().ItemCount(), 2);
    panel.console()->ClearButton().Click();  // its tab is not selected: the button is disabled
    EXPECT_EQ(panel.console()->List().ItemCount(), 2);

    TabElement::FirstOrDefault(panel.document()->RootVisualElement(), "CONSOLE")->Click();
    panel.console()->ClearButton().Click();
    EXPECT_EQ(panel.console()->List().ItemCount(), 0);
    Log::Info("one more");
    // -1 means that no scroll is waiting. The list holds a single line after the clear, so the
    // bottom it later asks for is index 0.
    EXPECT_EQ(panel.console()->List().PendingScrollIndex(), -1);
    Frames(2);  // scrolled to the bottom a frame after the selection
    EXPECT_EQ(panel.console()->List().PendingScrollIndex(), 0);
    Log::SetEchoToStderr(true);
}

TEST_F(DebugPanelTest, ATreeWithoutTheNamedContainersIsAnError) {
    const LogCapture log(LogLevel::Error);
    GameObject& go = GameObject::Create("Panel");
    // Built by hand because MakePanel leaves the tree to the panel. The object stays inactive
    // until the wrong tree is in place, since the panel looks for its containers on activation and
    // logs the error then.
    go.SetActive(false);
    auto& doc = go.AddComponent<UIDocument>();
    doc.RootVisualElement().Add(std::make_unique<UIElement>("Something"));
    go.AddComponent<DebugPanel>();
    go.SetActive(true);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Query element with name ContentContainer not found"}));
}

TEST_F(DebugPanelTest, SettingUpAgainReplacesTheEarlierBuild) {
    DebugPanel& panel = MakePanel([](DebugPanel& p) { p.AddButton("Once", {}); });
    // Enabling runs the setup again. Had the earlier tree been kept, there would be 4 tabs and 4
    // buttons in place of 2 each.
    panel.SetEnabled(false);
    panel.SetEnabled(true);
    UIElement& root = panel.document()->RootVisualElement();
    EXPECT_EQ(TabElement::GetTabs(root).size(), 2u);
    EXPECT_EQ(root.Query<UIButton>("", "debug-panel-button").size(), 2u);  // "Once" and the console's "Clear"
}

}  // namespace
}  // namespace tether
