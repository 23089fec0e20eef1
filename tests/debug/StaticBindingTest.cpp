// Static methods bound to panel buttons: attribute forms, resolution through the type
// registry, and where the buttons land.
#include <gtest/gtest.h>

#include "debug/DebugPanelStaticBinder.h"
#include "debug/TabElement.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDocument.h"
#include "tests/debug/DebugTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tether {

// The counter is static and not reset between tests, so compare it with its value before the
// click, not with a fixed number.
struct Cheats : Reflected {
    TETHER_TYPE(Cheats, void)
    static inline int runs = 0;
    static void Run() { ++runs; }
};
// The entries call one function and differ only in their tags: Run names a tab and groups, Strict
// forbids making groups, Unnamed belongs to the panel "Other" with tab and path empty, and Plain
// has no tag at all.
TETHER_REGISTER(Cheats) {
    type.StaticMethod("Run", &Cheats::Run, {DebugPanelButtonAttribute("level", std::vector<std::string>{"A", "B"}, "Run").ToTag()});
    // Built in a lambda that is called at once, because the flag has to be changed after
    // construction but before ToTag turns the attribute into text.
    type.StaticMethod("Strict", &Cheats::Run, [] {
        DebugPanelButtonAttribute a("level", "A/B/Strict");
        a.AllowToCreateGroups = false;
        return std::vector<std::string>{a.ToTag()};
    }());
    type.StaticMethod("Unnamed", &Cheats::Run, {DebugPanelButtonAttribute("Other", "", "").ToTag()});
    type.StaticMethod("Plain", &Cheats::Run);
}

namespace {

using test::DebugPanelTest;
using test::LogCapture;

// Names are not checked here, so a test can ask for methods that do not exist.
std::vector<SerializableMethodInfo> Methods(std::initializer_list<const char*> names) {
    std::vector<SerializableMethodInfo> out;
    for (const char* n : names) out.push_back({"tether", "Cheats", n});
    return out;
}

TEST(DebugPanelButtonAttributeTest, FormsBuildTheirPaths) {
    EXPECT_EQ(DebugPanelButtonAttribute(std::vector<std::string>{"A", "B"}, "Run").path, (std::vector<std::string>{"A", "B", "Run"}));
    // Empty parts between slashes are dropped. The last entry of a path is the button's text and
    // those before it are its groups.
    EXPECT_EQ(DebugPanelButtonAttribute("//A//B/").path, (std::vector<std::string>{"A", "B"}));
    DebugPanelButtonAttribute full("Panel", "Tab", std::vector<std::string>{"G"}, "Go");
    EXPECT_EQ(full.debugPanelName, "Panel");
    EXPECT_EQ(full.tab, "Tab");
    EXPECT_EQ(full.path, (std::vector<std::string>{"G", "Go"}));
    EXPECT_TRUE(DebugPanelButtonAttribute().path.empty());
}

class StaticBindingTest : public DebugPanelTest {
protected:
    // The bindings are static and would otherwise put buttons on the panels of later tests.
    ~StaticBindingTest() override { DebugPanelStaticBinder::Clear(); }
    DebugPanel& PanelWithLevelTab(bool allowNewGroups = true) {
        // The tab is in capitals while the tags say "level", so the binding has to ignore case to
        // find it.
        return MakePanel([](DebugPanel& p) { ContentProvider::TabGroup tab(p, "LEVEL"); }, false,
                         [&](DebugPanel& p) {
                             p.bindingSettings()._bindingName = "";
                             p.bindingSettings()._allowToCreateNewGroups = allowNewGroups;
                         });
    }
};

TEST_F(StaticBindingTest, ResolvesThroughTheRegistryAndSkipsWhatDoesNotResolve) {
    const LogCapture log(LogLevel::Warning);
    auto methods = Methods({"Run", "Unnamed", "Plain", "Missing"});
    // The class and method exist, but under another namespace: all three parts have to match.
    methods.push_back({"elsewhere", "Cheats", "Run"});
    DebugPanelStaticBinder::Init_Build(methods);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Debug panel: Cheats.Plain is not marked as a debug-panel button",
                                                         "Debug panel: static method Cheats.Missing (tether) not found",
                                                         "Debug panel: static method Cheats.Run (elsewhere) not found"}));
    ASSERT_NE(DebugPanelStaticBinder::GetBindingsForPanel("Other"), nullptr);
    EXPECT_EQ(DebugPanelStaticBinder::GetBindingsForPanel("Other")->size(), 1u);
    // An unknown panel name falls back to the buttons for any panel.
    const auto* any = DebugPanelStaticBinder::GetBindingsForPanel("NoSuchPanel");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->front().info->name, "Run");
    // Only the methods that were bound come back. The three that drew a warning are gone from the
    // list.
    EXPECT_EQ(DebugPanelStaticBinder::GetSerializableMethods(), (std::vector<SerializableMethodInfo>{
                                                                    {"tether", "Cheats", "Run"}, {"tether", "Cheats", "Unnamed"}}));
    DebugPanelStaticBinder::Clear();
    EXPECT_EQ(DebugPanelStaticBinder::GetBindingsForPanel("Other"), nullptr);
}

TEST_F(StaticBindingTest, ButtonsLandOnTheirTabIgnoringCaseAndMakeTheirGroups) {
    // Bound before the panel is made, since the panel adds its buttons while it sets itself up.
    DebugPanelStaticBinder::Init_Build(Methods({"Run"}));
    DebugPanel& panel = PanelWithLevelTab();
    UIElement& root = panel.document()->RootVisualElement();
    GroupElement* level = GroupElement::GetFromTab(*TabElement::FirstOrDefault(root, "LEVEL"), root);
    GroupElement* b = level->Q<GroupElement>("GroupB");
    ASSERT_NE(b, nullptr);
    // Two steps up, because a group holds its children in a content container: B's parent is A's
    // container, and that one's parent is A.
    EXPECT_EQ(b->Parent()->Parent(), level->Q<GroupElement>("GroupA"));
    auto* run = b->Q<UIButton>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Text(), "Run");
    const int before = Cheats::runs;
    // The content of an unselected tab is disabled, and the click would do nothing.
    TabElement::FirstOrDefault(root, "LEVEL")->Select();
    run->Click();
    EXPECT_EQ(Cheats::runs, before + 1);
}

TEST_F(StaticBindingTest, MissingHierarchyWithoutNewGroupsIsLoggedAndAddsNothing) {
    DebugPanelStaticBinder::Init_Build(Methods({"Strict"}));
    const LogCapture log(LogLevel::Error);
    // New groups are allowed on the panel here, so the attribute's own flag is enough to refuse
    // them. The error appears while the panel is built, after the capture has begun.
    DebugPanel& panel = PanelWithLevelTab();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Missing hierarchy for Tablevel/A/B/Strict. You might want "
                                                         "to enable _allowToCreateNewGroups"}));
    UIElement& root = panel.document()->RootVisualElement();
    EXPECT_EQ(root.Q<GroupElement>("GroupA"), nullptr);
    EXPECT_EQ(root.Q<UIButton>("", "debug-panel-button")->Text(), "Clear");  // only the console's own
}

TEST_F(StaticBindingTest, AnEmptyLastEntryTakesTheMethodNameOnTheFirstTab) {
    DebugPanelStaticBinder::Init_Build(Methods({"Unnamed"}));
    // The binding name picks the list for "Other". The empty tab then means the first tab, and the
    // empty path leaves the method's name as the button's text.
    DebugPanel& panel = MakePanel({}, false, [](DebugPanel& p) { p.bindingSettings()._bindingName = "Other"; });
    auto* button = panel.mainTabGroup()->Q<UIButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Text(), "Unnamed");
}

}  // namespace
}  // namespace tether
