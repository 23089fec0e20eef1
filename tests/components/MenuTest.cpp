// Menus, menu groups, tabs and tab groups.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "components/MenuGroup.h"
#include "components/TabGroup.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

// The root starts inactive so that menus and the group can be added and configured under it
// without waking. A test that uses it switches it on only when the setup is complete, and reads
// the group's behaviour after that.
class MenuTest : public test::EngineTest {
protected:
    MenuTest() : root(GameObject::Create("Menus")) { root.SetActive(false); }

    // Type and keep-on-top are set before the object gets its own active state. `open` is only
    // that active flag: `Open()` is not called here, so a menu made open was not opened by a
    // group. The name is what `SiblingOrder` reports.
    Menu& AddMenu(const char* name, Menu::MenuType type, bool open, bool keepOnTop = false) {
        GameObject& g = GameObject::Create(name);
        g.GetTransform().SetParent(&root.GetTransform());
        Menu& m = g.AddComponent<Menu>();
        m.SetType(type);
        m.SetKeepOnTop(keepOnTop);
        g.SetActive(open);
        return m;
    }
    // Lists the children of the root from first to last. The last name is the topmost menu, so
    // tests read the stacking order from the end of this list.
    std::vector<std::string> SiblingOrder() const {
        std::vector<std::string> names;
        for (Transform* c : root.GetTransform().Children()) names.push_back(c->GetGameObject().GetName());
        return names;
    }
    GameObject& root;
};

TEST_F(MenuTest, MainMenusExcludeEachOtherAndOverlaysKeptOnTopStayAbove) {
    Menu& home = AddMenu("Home", Menu::MenuType::Main, true);
    Menu& shop = AddMenu("Shop", Menu::MenuType::Main, false);
    Menu& hud = AddMenu("Hud", Menu::MenuType::Overlay, true, true);
    Menu& popup = AddMenu("Popup", Menu::MenuType::Overlay, false);
    MenuGroup& group = root.AddComponent<MenuGroup>();
    root.SetActive(true);
    ASSERT_EQ(group.items().size(), 4u);

    // Subscribing after the root is active keeps anything raised while it wakes out of the counts.
    int shopOpened = 0, homeClosed = 0;
    shop.onOpen().Subscribe([&] { ++shopOpened; });
    home.onClose().Subscribe([&] { ++homeClosed; });
    // The menus were made as Home, Shop, Hud, Popup. Opening Shop moves it to the end, and Hud,
    // being kept on top, still has to come after it, which gives Home, Popup, Shop, Hud. Home
    // closes because it is also a main menu, while Hud is an overlay and stays open.
    shop.Open();
    EXPECT_TRUE(shop.IsOpen());
    EXPECT_FALSE(home.IsOpen());
    EXPECT_TRUE(hud.IsOpen());
    EXPECT_EQ(homeClosed, 1);
    EXPECT_EQ(SiblingOrder(), (std::vector<std::string>{"Home", "Popup", "Shop", "Hud"}));  // the HUD is still on top

    popup.Open();
    EXPECT_TRUE(shop.IsOpen());  // overlays leave the main menu open
    EXPECT_EQ(SiblingOrder().back(), "Hud");

    shop.Open();  // already open: nothing, no event
    EXPECT_EQ(shopOpened, 1);
    EXPECT_EQ(group.openedItems().size(), 2u);  // what the group opened: Shop and Popup
    // Hud is still open but never counts here, since it was active from the start. With Shop gone,
    // only Popup is left in the list.
    shop.Close();
    EXPECT_FALSE(shop.IsOpen());
    EXPECT_EQ(group.openedItems().size(), 1u);
}

TEST_F(MenuTest, SharedContentStaysWhileAnotherMenuSharingItIsOpen) {
    Menu& a = AddMenu("A", Menu::MenuType::Overlay, false);
    Menu& b = AddMenu("B", Menu::MenuType::Overlay, false);
    GameObject& coins = GameObject::Create("Coins");
    // Made inactive and outside both menus, so its own active flag can turn on only because a menu
    // that lists it was opened.
    coins.SetActive(false);
    a.sharedContent().emplace_back(&coins);
    b.sharedContent().emplace_back(&coins);
    root.AddComponent<MenuGroup>();
    root.SetActive(true);
    a.Open();
    b.Open();
    EXPECT_TRUE(coins.IsActiveSelf());
    // Closing A must look at the other open menus before hiding its content. If it just hid its
    // own list, the coins would vanish here while B still needs them.
    a.Close();
    EXPECT_TRUE(coins.IsActiveSelf());  // B still shows it
    b.Close();
    EXPECT_FALSE(coins.IsActiveSelf());
}

TEST_F(MenuTest, StartClosesAllAndOpensTheStartMenuAndEscapeClosesOverlays) {
    // The input system is static, so it is cleared before and after the test. Otherwise a held
    // Escape could carry over into another test.
    InputSystem::Reset();
    InputSystem::Attach(*engine);
    Menu& home = AddMenu("Home", Menu::MenuType::Main, true);
    Menu& settings = AddMenu("Settings", Menu::MenuType::Overlay, true);
    MenuGroup& group = root.AddComponent<MenuGroup>();
    // Both menus were made open, so Home shows that everything gets closed, and Settings shows
    // that the start menu ends up open in spite of that. Both settings must be in place before the
    // root wakes the group.
    group.SetCloseAllAtStart(true);
    group.SetOpenAtStart(&settings);
    root.SetActive(true);
    Frames(1);
    EXPECT_FALSE(home.IsOpen());
    EXPECT_TRUE(settings.IsOpen());
    // The key goes down between frames and is acted on in the next one, so a frame has to run
    // before the menu is checked.
    InputSystem::FeedKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_FALSE(settings.IsOpen());
    InputSystem::Reset();
}

TEST_F(MenuTest, ATabGroupStartsWithOnlyItsStartTabOpenAndTabsDriveTheirMenus) {
    Menu& play = AddMenu("PlayMenu", Menu::MenuType::Main, true);
    Menu& shop = AddMenu("ShopMenu", Menu::MenuType::Main, true);
    // The tabs sit under a root of their own, kept inactive until each has its menu and the group
    // knows its start tab. Both tabs and both main menus begin open, so the group has to close one
    // of each pair.
    GameObject& tabsRoot = GameObject::Create("Tabs");
    tabsRoot.SetActive(false);
    Tab* tabs[2];
    Menu* menus[2] = {&play, &shop};
    for (int i = 0; i < 2; ++i) {
        GameObject& g = GameObject::Create(i == 0 ? "PlayTab" : "ShopTab");
        g.GetTransform().SetParent(&tabsRoot.GetTransform());
        tabs[i] = &g.AddComponent<Tab>();
        tabs[i]->SetMenu(menus[i]);
        EXPECT_TRUE(tabs[i]->IsOpen());  // made open
    }
    root.AddComponent<MenuGroup>();
    TabGroup& group = tabsRoot.AddComponent<TabGroup>();
    // The second tab is chosen on purpose: a group that simply opened its first tab would fail the
    // checks below.
    group.SetOpenAtStart(tabs[1]);
    // The menus' root is switched on first, so their group is already active when the tabs begin
    // to open and close menus.
    root.SetActive(true);
    tabsRoot.SetActive(true);
    Frames(1);
    EXPECT_FALSE(tabs[0]->IsOpen());
    EXPECT_TRUE(tabs[1]->IsOpen());
    EXPECT_FALSE(play.IsOpen());
    EXPECT_TRUE(shop.IsOpen());

    // The handler is called directly, so no pointer has to hit the tab on screen. One click has to
    // change four things: the clicked tab and its menu open, and the other tab and its menu close.
    PointerEventData click;
    tabs[0]->OnPointerClick(click);
    EXPECT_TRUE(tabs[0]->IsOpen());
    EXPECT_FALSE(tabs[1]->IsOpen());
    EXPECT_TRUE(play.IsOpen());
    EXPECT_FALSE(shop.IsOpen());
    EXPECT_EQ(group.openedItems().size(), 1u);
}

// A lone tab, with neither group nor menu, still updates its image. No frame is run between the
// steps, so the sprite must change within `SetSpriteSwap`, `Close` and `Open` themselves. Sprites
// are compared by address.
TEST_F(MenuTest, SpriteSwapTabsShowTheirState) {
    GameObject& g = GameObject::Create("Tab");
    g.AddComponent<RectTransform>();
    Image& image = g.AddComponent<Image>();
    Tab& tab = g.AddComponent<Tab>();
    Sprite active, inactive;
    tab.SetSpriteSwap(&image, &active, &inactive);
    EXPECT_EQ(image.GetSprite(), &active);  // made open
    tab.Close();
    EXPECT_EQ(image.GetSprite(), &inactive);
    tab.Open();
    EXPECT_EQ(image.GetSprite(), &active);
}

}  // namespace
}  // namespace tether
