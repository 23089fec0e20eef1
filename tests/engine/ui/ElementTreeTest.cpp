/*
 * Tests the tree of UI elements that a document holds: lookup, visibility, styles, controls and
 * trees built from data. Elements are handed to their parent as unique pointers, and the tests
 * keep the references that Add returns. Hiding or disabling an ancestor acts on everything below
 * it, and style sheets attached to an ancestor reach its descendants in the same way. Most
 * controls are driven by calling their methods directly, so no pointer input or frame is needed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/UITreeAsset.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDocument.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIFoldout.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIToggle.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

class ElementTreeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        document = &GameObject::Create("Panel").AddComponent<UIDocument>();
        // Both pointers are borrowed: the component belongs to its game object, and the root to
        // the document.
        root = &document->RootVisualElement();
    }
    UIDocument* document = nullptr;
    UIElement* root = nullptr;
};

TEST_F(ElementTreeTest, QueriesByNameClassAndType) {
    auto& tabs = root->Add(std::make_unique<UIElement>("TabsContainer"));
    auto& content = root->Add(std::make_unique<UIElement>("ContentContainer"));
    // Add returns the concrete type, so `a` can be compared with the typed query results below.
    auto& a = tabs.Add(std::make_unique<UIButton>("COMMANDS", "TabCOMMANDS"));
    a.AddToClassList("debug-panel-tab");
    auto& b = tabs.Add(std::make_unique<UIButton>("CONSOLE", "TabCONSOLE"));
    b.AddToClassList("debug-panel-tab");
    content.Add(std::make_unique<UILabel>("hello", "Label"));

    EXPECT_EQ(root->Q("ContentContainer"), &content);
    // Both tabs carry the class; Q gives the first in tree order, and Query gives all of them in
    // that order.
    EXPECT_EQ(root->Q<UIButton>("", "debug-panel-tab"), &a);
    EXPECT_EQ(root->Query<UIButton>("", "debug-panel-tab"), (std::vector<UIButton*>{&a, &b}));
    EXPECT_EQ(root->Q<UIButton>("Label"), nullptr);  // right name, wrong type
    EXPECT_EQ(root->Q<UILabel>("Label")->Text(), "hello");
    EXPECT_EQ(root->Q("Missing"), nullptr);
    // Removing hands the element back and detaches it.
    std::unique_ptr<UIElement> taken = tabs.Remove(b);
    ASSERT_EQ(taken.get(), &b);
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_EQ(root->Query<UIButton>().size(), 1u);
}

TEST_F(ElementTreeTest, HiddenClassAndVisibilityHideSubtrees) {
    auto& group = root->Add(std::make_unique<UIElement>("Group"));
    auto& label = group.Add(std::make_unique<UILabel>("x"));
    EXPECT_TRUE(label.IsDisplayed());
    // Only the group gets the class. The label's own state is untouched, and its answer changes
    // because IsDisplayed takes the ancestors into account.
    group.AddToClassList("hidden");
    EXPECT_FALSE(label.IsDisplayed());
    group.ToggleInClassList("hidden");
    EXPECT_TRUE(label.IsDisplayed());
    root->SetVisible(false);  // the panel's show/hide switch
    EXPECT_FALSE(label.IsDisplayed());
}

TEST_F(ElementTreeTest, LaterRulesAndInnerSheetsWin) {
    StyleSheet inner;
    // Each rule sets one property and leaves the others unset, so it overrides just that one and
    // lets the rest come from other rules.
    inner.AddRule("debug-panel-button", Style{.fontSize = 30.0f});
    inner.AddRule("debug-panel-selected-tab", Style{.color = Color(1, 0, 0, 1)});
    auto& group = root->Add(std::make_unique<UIElement>("Group"));
    group.AddStyleSheet(inner);
    auto& tab = group.Add(std::make_unique<UIButton>("Tab"));
    tab.AddToClassList("debug-panel-tab");
    tab.AddToClassList("debug-panel-button");
    Style s = tab.ResolvedStyle();
    EXPECT_EQ(s.fontSize, 30.0f);                 // from the inner sheet
    ASSERT_TRUE(s.minHeight.has_value());         // from the default sheet's button rule
    EXPECT_EQ(*s.color, Color(0.75f, 0.75f, 0.78f, 1));  // the tab look
    // Two rules now give a colour: the tab look and the inner sheet's selected look. The inner one
    // wins, though its class was added last and its sheet names no background.
    tab.AddToClassList("debug-panel-selected-tab");
    EXPECT_EQ(*tab.ResolvedStyle().color, Color(1, 0, 0, 1));
    // The selected look's background from the default sheet still applies.
    EXPECT_EQ(tab.ResolvedStyle().backgroundColor, Color(0.98f, 0.62f, 0.16f, 1.0f));
    // The style follows the class list as it is at each call, so the earlier colour returns with
    // nothing to refresh.
    tab.RemoveFromClassList("debug-panel-selected-tab");
    EXPECT_EQ(*tab.ResolvedStyle().color, Color(0.75f, 0.75f, 0.78f, 1));
}

TEST_F(ElementTreeTest, ControlsReportChangesAndRespectDisabling) {
    auto& button = root->Add(std::make_unique<UIButton>("Reload"));
    int clicks = 0;
    button.Clicked().Subscribe([&] { ++clicks; });
    button.Click();
    // Disabling the root is enough to make the button ignore Click, and the count stays at 1.
    root->SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
    root->SetEnabled(true);

    auto& toggle = root->Add(std::make_unique<UIToggle>("Vibration", true));
    std::vector<bool> toggles;
    toggle.ValueChanged().Subscribe([&](bool v) { toggles.push_back(v); });
    // Setting the value it already has raises no event, so the list below holds the one real
    // change.
    toggle.SetValue(true);  // no change
    toggle.SetValue(false);
    EXPECT_EQ(toggles, (std::vector<bool>{false}));

    // A dropdown refreshes its choices at every press, through its pointer-down callback.
    std::vector<std::string> levels{"Level 1", "Level 2"};
    // The dropdown keeps its own copy of the choices: adding to `levels` leaves it at two until
    // the pointer-down callback hands over the list again.
    auto& dropdown = root->Add(std::make_unique<UIDropdown>("Level", levels, 1));
    dropdown.PointerDown().Subscribe([&] { dropdown.SetChoices(levels); });
    std::vector<int> picks;
    dropdown.ValueChanged().Subscribe([&](int i) { picks.push_back(i); });
    levels.push_back("Level 3");
    EXPECT_EQ(dropdown.Choices().size(), 2u);
    dropdown.SimulatePointerDown();
    EXPECT_EQ(dropdown.Choices().size(), 3u);
    // Index 2 is valid only because the press above brought in the third level.
    dropdown.SetIndex(2);
    dropdown.SetIndex(7);  // out of range: ignored
    EXPECT_EQ(dropdown.Value(), "Level 3");
    EXPECT_EQ(picks, (std::vector<int>{2}));
    levels = {"Only"};
    dropdown.SimulatePointerDown();
    EXPECT_EQ(dropdown.Index(), 0);  // clamped into the shorter list
}

TEST_F(ElementTreeTest, RepeatButtonFiresAfterTheDelayThenEveryInterval) {
    int fired = 0;
    // Times are in the same unit as the `now` passed to SetHeld: 300 until the first shot, then
    // 100 between shots. The clock is an argument, so the test needs no waiting.
    UIRepeatButton button("Spawn", [&] { ++fired; }, 300, 100);
    struct Step {
        bool held;
        double now;
        int expected;
    };
    // Held from 1000, the first shot is due at 1300 and further ones at 1400, 1500 and 1600. The
    // call at 1650 therefore catches up three at once, from 1 to 4. Letting go at 1700 clears the
    // schedule: the new press at 2000 waits the full delay and fires at 2300.
    const Step steps[] = {{true, 1000, 0}, {true, 1299, 0}, {true, 1300, 1}, {true, 1399, 1}, {true, 1650, 4},
                          {false, 1700, 4}, {true, 2000, 4}, {true, 2300, 5}};
    for (const Step& s : steps) {
        button.SetHeld(s.held, s.now);
        EXPECT_EQ(fired, s.expected) << "at " << s.now;
    }
}

TEST_F(ElementTreeTest, ListViewBindsItemsAndScrollsToTheEnd) {
    std::vector<std::string> lines{"a", "b", "c"};
    // The list holds no items, only callbacks for the count, for making a row and for filling it.
    // They refer to `lines`, which must outlive their use, and a line added later is seen without
    // telling the list. The cast to UILabel holds because the second callback makes nothing else.
    auto& list = root->Add(std::make_unique<UIListView>([&] { return int(lines.size()); },
                                                        [] { return std::make_unique<UILabel>(); },
                                                        [&](UIElement& e, int i) { static_cast<UILabel&>(e).SetText(lines[std::size_t(i)]); }));
    EXPECT_EQ(static_cast<UILabel&>(list.BoundItem(2)).Text(), "c");
    lines.push_back("d");
    list.ScrollToBottom();
    // The scroll is noted as a request for the last index, here 4 - 1 = 3.
    EXPECT_EQ(list.PendingScrollIndex(), 3);
    EXPECT_EQ(static_cast<UILabel&>(list.BoundItem(3)).Text(), "d");
    // A foldout keeps its content as children.
    auto& foldout = root->Add(std::make_unique<UIFoldout>("Group", true, "Expander"));
    foldout.Add(std::make_unique<UIElement>("ContentContainer"));
    EXPECT_EQ(root->Q<UIFoldout>("Expander")->Q("ContentContainer")->Parent(), &foldout);
}

TEST_F(ElementTreeTest, AuthoredTreesFillTheDocumentOnce) {
    SerializeContext ctx;
    UITreeAsset tree;
    ReadObjectFields(tree, nlohmann::json::parse(R"({"elements": [
        {"name": "TabsContainer", "classes": ["debug-panel-horizontal"]},
        {"name": "ContentContainer", "children": [{"kind": "Label", "name": "Title", "text": "COMMANDS"}]},
        {"kind": "Gizmo", "name": "Odd"}]})"), ctx);
    // Reading accepts the unknown kind without an error; it is reported only when the tree is
    // built.
    ASSERT_TRUE(ctx.Errors().empty());
    GameObject& g = GameObject::Create("Doc");
    // Inactive while the tree is built, so the lookups after activation show that switching the
    // document on keeps what was put in.
    g.SetActive(false);
    auto& doc = g.AddComponent<UIDocument>();
    // Opened before Build, which is the step expected to log.
    test::LogCapture errors(LogLevel::Error);
    tree.Build(doc.RootVisualElement());
    g.SetActive(true);
    UIElement& root = doc.RootVisualElement();
    ASSERT_NE(root.Q("TabsContainer"), nullptr);
    EXPECT_TRUE(root.Q("TabsContainer")->ClassListContains("debug-panel-horizontal"));
    EXPECT_EQ(root.Q<UILabel>("Title")->Text(), "COMMANDS");
    EXPECT_EQ(root.Q<UILabel>("Title")->Parent(), root.Q("ContentContainer"));
    ASSERT_NE(root.Q("Odd"), nullptr);  // unknown kinds still make an element
    // One error for the one unknown kind; the known elements add none.
    ASSERT_EQ(errors.Lines().size(), 1u) << errors.All();
    EXPECT_TRUE(errors.Has("Gizmo")) << errors.All();
    // The root's parent carries the document's sheets, so the default looks apply below it.
    EXPECT_EQ(root.Parent(), &doc.Container());
    EXPECT_FALSE(doc.Container().StyleSheets().empty());
    // The row direction comes from a class named in the JSON, resolved through the container's
    // sheets.
    EXPECT_EQ(root.Q("TabsContainer")->ResolvedStyle().flexDirection, FlexDirection::Row);
}

}  // namespace
}  // namespace tether
