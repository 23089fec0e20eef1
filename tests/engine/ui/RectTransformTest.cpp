/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into
 * rectangles, using literal numbers that can be worked out by hand. The fixture supplies a 720 x
 * 1280 screen canvas, and the tests hang elements under it and read back local, canvas or screen
 * rectangles. Y grows upward from the bottom-left corner. The rectangles are read straight after
 * the setters, with no frame run in between, so layout has to be current on demand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/engine/ui/UITestSupport.h"

namespace tether {
namespace {

class RectTransformTest : public test::UITest {};

// The tolerance absorbs float rounding. A failure is reported at these lines and not at the
// caller, which is why the table loop adds a trace with the case name.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, size, position;
        Rect expected;  // in canvas units on the 720 x 1280 canvas
    };
    // A size delta is added to the anchored span, so it is the whole size for a point anchor and a
    // margin for a stretched one: 720 - 40 = 680 wide. In the top-left case the anchor (0, 1280)
    // plus (10, -20) puts the pivot at (10, 1260), and the rectangle hangs 100 below it, at y
    // 1160.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {310, 615, 100, 50}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -20}, {10, 1160, 200, 100}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {80, 40}, {-5, 5}, {635, 5, 80, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}, {20, 50, 680, 1180}},
        {"stretched horizontally, fixed height at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0}, {0, 1160, 720, 120}},
        {"pivot offset moves the rect, not the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, {360, 640, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& rt = Element(c.what, Root(), c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
        ExpectRect(rt.GetCanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        // The local rectangle is the same size, placed around the pivot.
        const Rect local = rt.GetRect();
        // The pivot is the local origin: a centred pivot on a 100 wide element gives x = -50.
        EXPECT_NEAR(local.x, -c.pivot.x * c.expected.width, 1e-3f);
        EXPECT_NEAR(local.y, -c.pivot.y * c.expected.height, 1e-3f);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangleAndScale) {
    RectTransform& panel = Element("Panel", Root(), {0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100});
    RectTransform& fill = Element("Fill", panel.GetTransform(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    // The anchors cover half the panel's width and its full height, so a zero size delta yields
    // 200 x 200.
    ExpectRect(fill.GetCanvasRect(), 100, 100, 200, 200);
    panel.GetTransform().SetLocalScale(Vector3(2, 0.5f, 1));  // about the panel's pivot (its corner)
    ExpectRect(fill.GetCanvasRect(), 100, 100, 400, 100);
    // Point conversions invert each other.
    Vector2 local;
    // The inverse removes the corner offset and then the scale: (300 - 100) / 2 = 100 and (150 -
    // 100) / 0.5 = 100.
    ASSERT_TRUE(fill.ScreenPointToLocalPoint(Vector2(300, 150), local));
    EXPECT_NEAR(local.x, 100, 1e-3f);
    EXPECT_NEAR(local.y, 100, 1e-3f);
    // The scaled fill ends at x = 500 and y = 200, so these points lie one unit either side of its
    // right edge.
    EXPECT_TRUE(fill.ContainsScreenPoint(Vector2(499, 199)));
    EXPECT_FALSE(fill.ContainsScreenPoint(Vector2(501, 150)));
}

TEST_F(RectTransformTest, ReferenceResolutionScalesCanvasUnitsToPixels) {
    canvas->SetReferenceResolution(Vector2(360, 640), 0.5f);  // the screen is exactly twice as big
    EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f);
    RectTransform& box = Element("Box", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    // The canvas is now 360 x 640 units, so the centre is (180, 320) and the box starts 50 before
    // it. Screen values are these times two.
    ExpectRect(box.GetCanvasRect(), 130, 270, 100, 100);
    ExpectRect(box.GetScreenRect(), 260, 540, 200, 200);
    // Matching width only on a wider screen: width decides.
    Screen::SetSize(1440, 1280);
    // The ratios differ here, 1440 / 360 = 4 and 1280 / 640 = 2, so a wrong match weight would
    // show.
    canvas->SetReferenceResolution(Vector2(360, 640), 0.0f);
    EXPECT_NEAR(canvas->ScaleFactor(), 4.0f, 1e-5f);
}

TEST_F(RectTransformTest, WorldCanvasStandsWhereTheCameraSeesIt) {
    GameObject& camObj = GameObject::Create("Camera");
    camObj.AddComponent<Camera>();  // at the origin, looking along +Z, 60 degrees
    GameObject& barObj = GameObject::Create("HealthBar");
    barObj.GetTransform().SetPosition(Vector3(0, 0, 10));
    barObj.GetTransform().SetLocalScale(Vector3(0.01f));  // 200 x 100 units = 2 m x 1 m
    auto& bar = barObj.AddComponent<Canvas>();
    bar.SetRenderMode(RenderMode::WorldSpace);
    barObj.AddComponent<RectTransform>().SetSizeDelta(Vector2(200, 100));
    RectTransform& fill = Element("Fill", barObj.GetTransform(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    fill.GetTransform().SetLocalScale(Vector3(1));  // parenting kept the world scale
    // The view is 2 * 10 * tan(30°) metres high at distance 10, about 11.55, which makes roughly
    // 110.9 pixels per metre.
    const float pixelsPerMetre = 1280.0f / (2.0f * 10.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(bar.ScaleFactor(), pixelsPerMetre * 0.01f, 1e-3f);
    const Rect r = fill.GetScreenRect();
    // The bar is centred on the view, so its left edge is 1 m left of the middle and its bottom
    // 0.5 m below. The fill takes the left half, 1 m x 1 m.
    EXPECT_NEAR(r.x, 360.0f - pixelsPerMetre, 0.05f);
    EXPECT_NEAR(r.y, 640.0f - pixelsPerMetre * 0.5f, 0.05f);
    EXPECT_NEAR(r.width, pixelsPerMetre, 0.05f);
    EXPECT_NEAR(r.height, pixelsPerMetre, 0.05f);
    // World canvases sit under the screen canvas; behind the camera one is not shown.
    EXPECT_EQ(Canvas::RootCanvases().front(), &bar);
    EXPECT_TRUE(bar.IsShown());
    barObj.GetTransform().SetPosition(Vector3(0, 0, -5));
    EXPECT_FALSE(bar.IsShown());
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsAccountsForTheAnchoredSpan) {
    RectTransform& bar = Element("Bar", Root(), {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 20});
    // Axis 0 is the width. The anchors already span half of 720, so 500 - 360 leaves 140 for the
    // size delta.
    bar.SetSizeWithCurrentAnchors(0, 500);
    EXPECT_NEAR(bar.GetRect().width, 500, 1e-3f);
    EXPECT_NEAR(bar.SizeDelta().x, 140, 1e-3f);
}

}  // namespace
}  // namespace tether
