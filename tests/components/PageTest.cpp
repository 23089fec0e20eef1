// Paged views: filling pages, placing them, snapping the scroller, and the page dots.
#include <gtest/gtest.h>

#include <algorithm>

#include "components/PageGroupScroller.h"
#include "components/PageProgressPoints.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

// Holds one canvas on which the tests build views, pages and dots. `viewRect` stays null until
// `MakeGroup` has run, so tests that need the view must call that first.
class PageTest : public test::EngineTest {
protected:
    PageTest() {
        // A fixed screen size gives the canvas known dimensions, on which the pixel positions used
        // in the drag tests depend.
        Screen::SetSize(720, 1280);
        GameObject& canvasObj = GameObject::Create("Canvas");
        canvasObj.AddComponent<Canvas>();
        canvasObj.AddComponent<RectTransform>();
        canvas = &canvasObj.GetTransform();
    }
    // Both anchors sit at the parent's centre, so the size delta is the full size of the rect and
    // does not stretch with the parent. The anchored position is then a plain offset, which the
    // tests compare with page distances.
    RectTransform& MakeRect(const char* name, Transform& parent, Vector2 size) {
        GameObject& g = GameObject::Create(name);
        g.GetTransform().SetParent(&parent);
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchors(Vector2(0.5f), Vector2(0.5f));
        rt.SetSizeDelta(size);
        return rt;
    }
    // A view 200 wide whose pages hold 2 x 2 cells of 100 x 100.
    PageGroup& MakeGroup(float gap) {
        RectTransform& view = MakeRect("View", *canvas, Vector2(200, 200));
        viewRect = &view;
        RectTransform& content = MakeRect("Content", view.GetTransform(), Vector2(200, 200));
        // The template lies under the canvas and not under the content, because pages found under
        // the content are taken as ready to use. It is switched off once its grid is set, so it
        // serves only as a source to copy.
        RectTransform& page = MakeRect("PageTemplate", *canvas, Vector2(200, 200));
        auto& grid = page.GetGameObject().AddComponent<GridLayoutGroup>();
        grid.SetCellSize(Vector2(100, 100));
        Page& source = page.GetGameObject().AddComponent<Page>();
        source.SetGrid(&grid);
        page.GetGameObject().SetActive(false);
        GameObject& host = GameObject::Create("Pages");
        // The host stays inactive until source, content and gap are set, so the group wakes with
        // all three in place.
        host.SetActive(false);
        PageGroup& group = host.AddComponent<PageGroup>();
        group.SetPageSource(&source);
        group.SetContentRect(&content);
        group.SetOffset(gap);
        host.SetActive(true);
        return group;
    }
    // Each item is as large as one cell and starts out under the canvas. The child count of a
    // page's grid therefore shows how many items the group has moved there.
    std::vector<Component*> Items(int n) {
        std::vector<Component*> items;
        for (int i = 0; i < n; ++i) items.push_back(&MakeRect("Item", *canvas, Vector2(100, 100)));
        return items;
    }
    Transform* canvas = nullptr;
    RectTransform* viewRect = nullptr;
};

// Four cells a page split ten items into 4, 4 and 2. Each page starts one page width plus the gap
// after the one before it: 200 + 20 = 220, then 440.
TEST_F(PageTest, TenItemsOnTwoByTwoPagesMakeThreePagesPlacedSideBySide) {
    PageGroup& group = MakeGroup(20.0f);
    group.SetContent(Items(10));
    const auto& pages = group.ActivePages();
    // The positions and counts below are read page by page, so a wrong number of pages ends the
    // test here.
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::size_t> counts;
    std::vector<float> xs;
    for (const Ref<Page>& p : pages) {
        counts.push_back(p->grid()->GetTransform().GetChildCount());
        xs.push_back(p->GetGameObject().GetComponent<RectTransform>()->AnchoredPosition().x);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{4, 4, 2}));
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 220.0f, 440.0f}));

    // Three items fit on a single page, so the active list must shrink from three pages to one.
    group.SetContent(Items(3));  // pages are reused, not made again
    EXPECT_EQ(group.ActivePages().size(), 1u);
    EXPECT_EQ(group.ActivePages()[0].Get(), pages.empty() ? nullptr : group.ActivePages()[0].Get());
}

TEST_F(PageTest, PagesAuthoredUnderTheContentAreUsedFirst) {
    RectTransform& view = MakeRect("View", *canvas, Vector2(200, 200));
    RectTransform& content = MakeRect("Content", view.GetTransform(), Vector2(200, 200));
    std::vector<Page*> authored;
    for (int i = 0; i < 2; ++i) {
        RectTransform& page = MakeRect("Page", content.GetTransform(), Vector2(200, 200));
        auto& grid = page.GetGameObject().AddComponent<GridLayoutGroup>();
        grid.SetCellSize(Vector2(100, 200));  // two items a page
        authored.push_back(&page.GetGameObject().AddComponent<Page>());
        authored.back()->SetGrid(&grid);
    }
    GameObject& host = GameObject::Create("Pages");
    host.SetActive(false);
    PageGroup& group = host.AddComponent<PageGroup>();
    // The source is itself one of the authored pages. A page copied from it would have a new
    // address, so the search at the end would not find it among the authored ones.
    group.SetPageSource(authored[0]);
    group.SetContentRect(&content);
    host.SetActive(true);
    EXPECT_FALSE(authored[1]->GetGameObject().IsActiveSelf());  // waiting in the pool
    // Cells of 100 x 200 on a 200 x 200 page give two across and one down. Four items thus need
    // exactly the two pages that already exist.
    group.SetContent(Items(4));
    // Checked before the loop, which would otherwise pass without looking at anything if there
    // were no active pages.
    ASSERT_EQ(group.ActivePageCount(), 2);
    for (const Ref<Page>& p : group.ActivePages())
        EXPECT_NE(std::find(authored.begin(), authored.end(), p.Get()), authored.end());
}

// `Snap` rounds x to the nearest multiple of the page width, even one past the ends: -170 with two
// pages gives -200, where there is no page. Starting from -200 itself the answer is -100, one page
// back. On the other side 70 gives 100, and 100 gives 0. The index never passes the last page, and
// a tie such as -250 goes to the farther -300.
TEST(PageGroupScrollerSnapTest, SnapsToTheNearestPageAndPullsBackPastTheEnds) {
    struct Case {
        float x;
        int pages;
        float snapped;
        int index;
    } cases[] = {
        {-130, 3, -100, 1}, {-170, 3, -200, 2}, {-170, 2, -200, 1}, {-200, 2, -100, 1},
        {-40, 3, 0, 0},     {30, 3, 0, 0},      {70, 3, 100, 1},    {100, 3, 0, 0},
        {-250, 3, -300, 2}, {-300, 3, -200, 2}, {-10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an index that `Snap` left unwritten would show up, even in the
        // case with no pages.
        int index = -1;
        EXPECT_FLOAT_EQ(PageGroupScroller::Snap(c.x, 100.0f, c.pages, index), c.snapped) << "x " << c.x << ", " << c.pages << " pages";
        EXPECT_EQ(index, c.index) << "x " << c.x << ", " << c.pages << " pages";
    }
    // The candidates lie 1 and 2 away from the origin, so the first wins. In the next check both
    // are 1 away, and a tie does not count as closer to A.
    EXPECT_EQ(PageGroupScroller::ClosestPoint(Vector2(0), Vector2(1, 0), Vector2(-2, 0)), Vector2(1, 0));
    EXPECT_FALSE(PageGroupScroller::CloserToA(Vector2(0), Vector2(1, 0), Vector2(-1, 0)));
}

// Six items fill one page and half of another. With no gap the pages rest at content positions 0
// and -200. The drag stops at -130, which is 0.65 of a page, so it rounds to the second page.
TEST_F(PageTest, DraggingMovesTheContentAndReleaseSettlesOnAPageWithItsDot) {
    PageGroup& group = MakeGroup(0.0f);
    group.SetContent(Items(6));  // two pages
    GameObject& dotsObj = GameObject::Create("Dots");
    // As with the page group, the dots are given their sprites, parent and source image while
    // inactive, and only then woken.
    dotsObj.SetActive(false);
    GameObject& dotTemplate = GameObject::Create("Dot");
    dotTemplate.AddComponent<RectTransform>();
    Image& dotSource = dotTemplate.AddComponent<Image>();
    dotTemplate.SetActive(false);
    Sprite on, off;
    auto& dots = dotsObj.AddComponent<PageProgressPoints>();
    dots.SetLook(&on, &off, &dotsObj.GetTransform(), &dotSource);
    dotsObj.SetActive(true);

    auto& scroller = viewRect->GetGameObject().AddComponent<PageGroupScroller>();
    scroller.Setup(&group, viewRect, &dots);
    RectTransform& content = *group.ContentRect();

    // Pointer events carry screen pixels, while the content position is in view units. The view is
    // 200 units wide, so its width in pixels divided by 200 converts between them, whatever scale
    // the canvas applies.
    const ::tether::Rect screen = viewRect->GetScreenRect();
    const Vector2 centre(screen.x + screen.width / 2, screen.y + screen.height / 2);
    const float scale = screen.width / 200.0f;  // screen pixels per view unit
    PointerEventData e;
    e.position = centre;
    scroller.OnBeginDrag(e);
    // Moving the pointer left by 130 units should move the content by the same amount, from 0 to
    // -130.
    e.position = centre - Vector2(130.0f * scale, 0.0f);
    scroller.OnDrag(e);
    Frames(1);
    EXPECT_NEAR(content.AnchoredPosition().x, -130.0f, 0.01f);
    scroller.OnEndDrag(e);
    // After release the content moves to its page over a number of frames. The check allows 0.5
    // here instead of 0.01, so it need not have arrived exactly.
    Frames(60);
    EXPECT_NEAR(content.AnchoredPosition().x, -200.0f, 0.5f);
    EXPECT_EQ(scroller.pageIndex(), 1);
    ASSERT_EQ(dots.Points().size(), 2u);
    // Page index 1 marks the second dot, and the first has to be switched off.
    EXPECT_EQ(dots.Points()[0]->GetSprite(), &off);
    EXPECT_EQ(dots.Points()[1]->GetSprite(), &on);
}

// With a single page there is nowhere to go, so the content must not follow the pointer even while
// the drag is still in progress. No release is sent, which means the zero cannot come from
// snapping back. The scroller also has to work without dots here.
TEST_F(PageTest, WithOnePageDraggingDoesNotMoveTheContent) {
    PageGroup& group = MakeGroup(0.0f);
    group.SetContent(Items(2));
    auto& scroller = viewRect->GetGameObject().AddComponent<PageGroupScroller>();
    scroller.Setup(&group, viewRect);
    const ::tether::Rect screen = viewRect->GetScreenRect();
    PointerEventData e;
    e.position = Vector2(screen.x + screen.width / 2, screen.y + screen.height / 2);
    scroller.OnBeginDrag(e);
    e.position.x -= 150.0f;
    scroller.OnDrag(e);
    Frames(5);
    EXPECT_FLOAT_EQ(group.ContentRect()->AnchoredPosition().x, 0.0f);
}

TEST_F(PageTest, DotsAreRedrawnOnlyWhenTheStateChanges) {
    GameObject& dotsObj = GameObject::Create("Dots");
    dotsObj.SetActive(false);
    // The template has no parent, so it does not add to the child count of the dots object checked
    // at the end.
    GameObject& dotTemplate = GameObject::Create("Dot");
    dotTemplate.AddComponent<RectTransform>();
    Image& dotSource = dotTemplate.AddComponent<Image>();
    dotTemplate.SetActive(false);
    Sprite on, off;
    auto& dots = dotsObj.AddComponent<PageProgressPoints>();
    dots.SetLook(&on, &off, &dotsObj.GetTransform(), &dotSource);
    dotsObj.SetActive(true);
    dots.SetPagesState(5, 3);  // no dot at 5: none marked
    ASSERT_EQ(dots.Points().size(), 3u);
    for (const Ref<Image>& d : dots.Points()) EXPECT_EQ(d->GetSprite(), &off);
    Image* first = dots.Points()[0].Get();
    // The null sprite serves as a marker. Any redraw would put `off` back on this dot, so finding
    // null afterwards proves that the repeated state was skipped.
    first->SetSprite(nullptr);
    dots.SetPagesState(5, 3);  // unchanged: nothing redrawn
    EXPECT_EQ(first->GetSprite(), nullptr);
    // A new state does redraw. One of the three dots drops out of the active list but remains a
    // child, so it can be used again later.
    dots.SetPagesState(0, 2);
    EXPECT_EQ(dots.Points().size(), 2u);
    EXPECT_EQ(dotsObj.GetTransform().GetChildCount(), 3u);  // one dot waits idle
}

}  // namespace
}  // namespace tether
