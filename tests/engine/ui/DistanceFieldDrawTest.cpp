// Distance-field text and icons in a real window (Xvfb with Mesa's software OpenGL in CI): edges
// stay sharp at two window sizes and at a large and a small size, where the font bitmap that
// Dear ImGui bakes, scaled up, goes soft; outline and shadow show where set and only there.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SDFImage.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShippedUIAtlas.h"

namespace tether {
namespace {

constexpr Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);

class DistanceFieldDrawTest : public test::EngineTest {
protected:
    // A window of this size with a camera clearing to `background` and an unscaled canvas.
    bool Open(int width, int height, Color background) {
        canvas = nullptr;
        display.reset();
        if (!std::getenv("DISPLAY")) return false;
        display = Display::Open(DisplayOptions{false, width, height, "distance-field test"});
        if (!display) return false;
        if (!camera) {
            camera = &GameObject::Create("Camera").AddComponent<Camera>();
            camera->SetClearFlags(CameraClearFlags::SolidColor);
        }
        camera->SetBackgroundColor(background);
        if (!test::InstallShippedUIAtlas()) return false;
        GameObject& c = GameObject::Create("Canvas");
        c.AddComponent<Canvas>();
        c.AddComponent<RectTransform>();
        canvas = &c;
        return true;
    }
    GameObject& Element(Rect r) {
        GameObject& g = GameObject::Create("Element");
        g.GetTransform().SetParent(&canvas->GetTransform());
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchors(Vector2(0, 0), Vector2(0, 0));
        rt.SetPivot(Vector2(0, 0));
        rt.SetSizeDelta(Vector2(r.width, r.height));
        rt.SetAnchoredPosition(Vector2(r.x, r.y));
        return g;
    }
    Text& Label(Rect r, const char* text, float size, Color c = Color(1, 1, 1, 1)) {
        Text& t = Element(r).AddComponent<Text>();
        t.SetText(text);
        t.SetFontSize(size);
        t.SetColor(c);
        t.SetWrap(false);
        return t;
    }
    test::Screenshot Frame(const char* name) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(display->PumpEvents());
            engine->Tick();
            display->Present();
        }
        return test::TakeScreenshot(*display, name);
    }

    std::unique_ptr<Display> display;
    Camera* camera = nullptr;
    GameObject* canvas = nullptr;
};

// The rising edge of the first shape along row y from x0: how many pixels lie between 10 % and
// 90 % of the way from the background to the shape's full brightness (red channel).
struct Edge {
    int at = -1;    // first pixel past half way
    int ramp = 0;   // pixels in between
};
Edge RisingEdge(const test::Screenshot& png, int y, int x0, int x1, int background, int full) {
    Edge e;
    const int lo = background + (full - background) / 10, hi = full - (full - background) / 10;
    for (int x = x0; x < x1; ++x) {
        const int v = png.BottomUp(x, y)[0];
        if (v > lo && v < hi) ++e.ramp;
        if (v >= (background + full) / 2 && e.at < 0) e.at = x;
        if (v >= hi) return e;
    }
    return e;
}

TEST_F(DistanceFieldDrawTest, TextAndIconEdgesStaySharpAtTwoWindowSizesLargeAndSmall) {
    struct Size {
        int width, height;
    };
    for (Size window : {Size{540, 960}, Size{1280, 720}}) {
        if (!Open(window.width, window.height, Color(0, 0, 0, 1))) GTEST_SKIP() << "no display server or GL context (run under xvfb-run)";
        ASSERT_EQ(Screen::Width(), window.width);
        // The letter I is one vertical stem: large, and at a small HUD size; the disc likewise.
        const Rect bigText{20, 40, 300, 280}, smallText{340, 40, 60, 40};
        const Rect bigDisc{20, 360, 300, 300}, smallDisc{340, 360, 24, 24};
        Label(bigText, "I", 260);
        Label(smallText, "I", 22);
        Element(bigDisc).AddComponent<SDFImage>().SetImageName("Disc");
        Element(smallDisc).AddComponent<SDFImage>().SetImageName("Disc");
        const test::Screenshot png = Frame("sharp.png");
        ASSERT_TRUE(png);
        for (Rect r : {bigText, smallText, bigDisc, smallDisc}) {
            const int y = int(r.y + r.height * 0.5f);
            const Edge e = RisingEdge(png, y, int(r.x), int(r.x + r.width), 0, 255);
            const std::string where = std::to_string(window.width) + "x" + std::to_string(window.height) + ", element " +
                                      std::to_string(int(r.width)) + " px at " + std::to_string(int(r.x));
            EXPECT_GE(e.at, 0) << where << ": nothing drawn";
            EXPECT_LE(e.ramp, 2) << where << ": the edge ramp is " << e.ramp << " pixels";
        }
        // Drawn in one batch: panels, text and icons share the atlas.
        EXPECT_EQ(display->UIDrawCalls(), 1);
    }
}

TEST_F(DistanceFieldDrawTest, ScaledFontBitmapGoesSoftWhereTheDistanceFieldDoesNot) {
    if (!Open(540, 960, Color(0, 0, 0, 1))) GTEST_SKIP() << "no display server or GL context (run under xvfb-run)";
    // Dear ImGui's font, baked once at a fixed size, drawn large in the right half.
    ASSERT_NE(Display::UIFont(), nullptr);
    auto overlay = Display::OverlayDrawing().SubscribeScoped([] {
        ImGui::GetBackgroundDrawList()->AddText(Display::UIFont(), 260.0f, ImVec2(300, 960 - 320), IM_COL32_WHITE, "I");
    });
    const Rect sdf{20, 40, 240, 280};
    Label(sdf, "I", 260);
    const test::Screenshot png = Frame("bitmap.png");
    ASSERT_TRUE(png);
    const int y = 180;
    const Edge field = RisingEdge(png, y, 20, 260, 0, 255);
    const Edge bitmap = RisingEdge(png, y, 280, 540, 0, 255);
    ASSERT_GE(field.at, 0);
    ASSERT_GE(bitmap.at, 0);
    EXPECT_LE(field.ramp, 2);
    EXPECT_GT(bitmap.ramp, 2) << "the scaled bitmap's edge ramp is " << bitmap.ramp << " pixels";
}

TEST_F(DistanceFieldDrawTest, OutlineAndShadowAppearWhereSetAndNotWhereUnset) {
    if (!Open(540, 960, kGrey)) GTEST_SKIP() << "no display server or GL context (run under xvfb-run)";
    const Rect plainRect{20, 500, 240, 280}, styledRect{280, 500, 240, 280};
    Label(plainRect, "I", 260);
    Text& styled = Label(styledRect, "I", 260);
    SDFStyle style;
    style.outlineColor = Color(1, 0, 0, 1);
    style.outlineWidth = 5.0f;
    style.shadowColor = Color(0, 0, 0, 1);
    style.shadowOffset = Vector2(30, -30);
    styled.SetStyle(style);
    // An icon with an outline only.
    const Rect iconRect{20, 100, 200, 200};
    SDFImage& icon = Element(iconRect).AddComponent<SDFImage>();
    icon.SetImageName("Disc");
    icon.SetColor(Color(1, 1, 1, 1));
    SDFStyle ring;
    ring.outlineColor = Color(0, 0, 1, 1);
    ring.outlineWidth = 6.0f;
    icon.SetStyle(ring);
    const test::Screenshot png = Frame("styled.png");
    ASSERT_TRUE(png);
    const int background = png.BottomUp(5, 5)[0];
    const int y = int(plainRect.y + plainRect.height * 0.5f);
    const Edge plain = RisingEdge(png, y, int(plainRect.x), int(plainRect.x + plainRect.width), background, 255);
    ASSERT_GT(plain.at, int(plainRect.x));
    // The stem's left edge sits as far into each rectangle; find the styled one's by its red.
    int stem = -1;
    for (int x = int(styledRect.x); x < int(styledRect.x + styledRect.width) && stem < 0; ++x)
        if (png.BottomUp(x, y)[1] > 200) stem = x;  // white: green high; the red outline has none
    ASSERT_GT(stem, int(styledRect.x) + 6);
    EXPECT_EQ(stem - int(styledRect.x), plain.at - int(plainRect.x));
    auto isRed = [](const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto isGrey = [background](const unsigned char* p) { return std::abs(p[0] - background) < 8 && std::abs(p[1] - background) < 8; };
    EXPECT_TRUE(isRed(png.BottomUp(stem - 3, y))) << "outline missing left of the stem";
    EXPECT_TRUE(isGrey(png.BottomUp(plain.at - 3, y))) << "an outline where none was set";
    // The shadow falls 30 px right and down of the stem: right of the stem's right edge.
    int right = stem;
    while (png.BottomUp(right, y)[1] > 200 || isRed(png.BottomUp(right, y))) ++right;
    const unsigned char* shade = png.BottomUp(right + 10, y - 30);
    EXPECT_LT(int(shade[0]) + int(shade[1]), 40) << "shadow missing";
    int plainRight = plain.at;
    while (png.BottomUp(plainRight, y)[1] > 128) ++plainRight;
    EXPECT_TRUE(isGrey(png.BottomUp(plainRight + 10, y - 30))) << "a shadow where none was set";
    // The icon: white inside, its blue outline just outside its edge, grey beyond.
    const int cy = int(iconRect.y + iconRect.height * 0.5f);
    const unsigned char* inside = png.BottomUp(int(iconRect.x + 100), cy);
    const unsigned char* outline = png.BottomUp(int(iconRect.x) - 3, cy);
    EXPECT_GT(int(inside[1]), 240);
    EXPECT_GT(int(outline[2]), 200);
    EXPECT_LT(int(outline[0]), 60);
    EXPECT_TRUE(isGrey(png.BottomUp(int(iconRect.x) - 12, cy)));
}

}  // namespace
}  // namespace tether
