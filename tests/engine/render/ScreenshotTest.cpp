// Renders a small scene and a canvas into a PNG in a real window (Xvfb with Mesa's software
// OpenGL in CI) and looks at the pixels.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleText.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDocument.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIFoldout.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIToggle.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShippedUIAtlas.h"

namespace tether {
namespace {

// Sums the absolute differences of the first three channels, so the result runs from 0 to 765 and
// a fourth channel is ignored. The bytes are promoted to int before subtracting, so a negative
// difference is not wrapped. For example, (255, 255, 0) against (51, 77, 128) gives 204 + 178 +
// 128 = 510.
int Diff(const unsigned char* a, const unsigned char* b) { return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]); }

class ScreenshotTest : public test::EngineTest {};

TEST_F(ScreenshotTest, HeadlessDisplayOpensNothingAndDrawsNothing) {
    // Differs from the 270 x 480 requested below, so the width check can tell whether opening a
    // headless display changed the screen size.
    Screen::SetSize(720, 1280);
    auto display = Display::Open(DisplayOptions{true, 270, 480, "headless"});
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->IsHeadless());
    EXPECT_EQ(Display::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), 720);  // the stand-in size stays
    EXPECT_TRUE(display->PumpEvents());
    engine->Tick();
    display->Present();
    const std::string path = (std::filesystem::path(Application::PersistentDataPath()) / "none.png").string();
    // A refused save has to report false and also leave no file behind.
    EXPECT_FALSE(display->SaveScreenshot(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Quitting is seen through PumpEvents, which turns false. The reset afterwards keeps the
    // request from reaching later tests in the same process.
    Application::Quit();
    EXPECT_FALSE(display->PumpEvents());
    Application::Reset();
}

TEST_F(ScreenshotTest, DebugPanelElementsDrawOverTheScene) {
    // Without a display server the test is skipped rather than failed, and the variable is checked
    // before any window is attempted.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    auto display = Display::Open(DisplayOptions{false, 270, 480, "panel test"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    // Black, so that any pixel brighter than the small threshold used below must come from the
    // panel.
    camera.SetBackgroundColor(Color(0, 0, 0, 1));
    auto& doc = GameObject::Create("Panel").AddComponent<UIDocument>();
    // Fractions of the screen with y counted from the bottom: half of 480 is 240 rows, the range
    // counted below.
    doc.SetPanelRect(Vector4(0, 0, 1, 0.5f));  // the lower half
    UIElement& root = doc.RootVisualElement();
    // Add takes ownership of the element and hands back a reference, which is how children are
    // attached to it afterwards.
    auto& tabs = root.Add(std::make_unique<UIElement>("TabsContainer"));
    tabs.AddToClassList("debug-panel-horizontal");
    for (const char* name : {"COMMANDS", "CONSOLE"}) tabs.Add(std::make_unique<UIButton>(name)).AddToClassList("debug-panel-tab");
    auto& group = root.Add(std::make_unique<UIFoldout>("Level", true, "Expander"));
    group.Add(std::make_unique<UIButton>("Reload")).AddToClassList("debug-panel-button");
    group.Add(std::make_unique<UIRepeatButton>("Spawn", [] {}, 300, 100));
    group.Add(std::make_unique<UIToggle>("Vibration", true));
    group.Add(std::make_unique<UIDropdown>("Level", std::vector<std::string>{"1", "2"}, 0));
    group.Add(std::make_unique<UILabel>("Level 3"));
    // The list's callbacks capture this by reference, so it has to outlive every frame that draws
    // the list.
    std::vector<std::string> lines{"first", "second"};
    // The callbacks give the row count, make an empty row and fill a row for an index. The
    // static_cast holds only because the second one makes nothing but UILabel rows.
    auto& list = root.Add(std::make_unique<UIListView>([&] { return int(lines.size()); }, [] { return std::make_unique<UILabel>(); },
                                                       [&](UIElement& e, int i) { static_cast<UILabel&>(e).SetText(lines[std::size_t(i)]); }));
    list.SetHeight(60);
    // This only leaves a request; it is carried out when the list is drawn, after which the
    // pending index reads -1.
    list.ScrollToBottom();
    auto& hidden = root.Add(std::make_unique<UILabel>("never drawn"));
    hidden.AddToClassList("hidden");
    // Each frame pumps events, ticks the engine and then presents, and the picture is taken only
    // after these frames.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(display->PumpEvents());
        engine->Tick();
        display->Present();
    }
    EXPECT_EQ(list.PendingScrollIndex(), -1);  // the drawing scrolled the list
    const test::Screenshot png = test::TakeScreenshot(*display, "panel.png");
    ASSERT_TRUE(png);
    int lit = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 270; ++x) lit += png.BottomUp(x, y)[0] + png.BottomUp(x, y)[1] + png.BottomUp(x, y)[2] > 30 ? 1 : 0;
    // Half of the 64800 pixels in the lower half, which leaves room for dark areas within the
    // panel.
    EXPECT_GT(lit, 270 * 240 / 2);  // the panel covers the lower half
    int above = 0;
    // Starts 10 rows above the panel's edge at 240, so the edge itself does not count.
    for (int y = 250; y < 480; ++y)
        for (int x = 0; x < 270; ++x) above += png.BottomUp(x, y)[0] + png.BottomUp(x, y)[1] + png.BottomUp(x, y)[2] > 30 ? 1 : 0;
    EXPECT_EQ(above, 0);  // and nothing else
}

TEST_F(ScreenshotTest, SceneAndCanvasReachThePng) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    auto display = Display::Open(DisplayOptions{false, 270, 480, "screenshot test"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";
    // A real window sets the screen size, unlike the headless display. The fixed pixel positions
    // below depend on it, hence ASSERT.
    ASSERT_EQ(Screen::Width(), 270);

    GameObject& camObj = GameObject::Create("Camera");
    Camera& camera = camObj.AddComponent<Camera>();
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(Color(0.2f, 0.3f, 0.5f, 1.0f));
    camObj.GetTransform().SetPosition(Vector3(0, 3, -6));
    camObj.GetTransform().LookAt(Vector3(0, 0.5f, 0));
    GameObject& lightObj = GameObject::Create("Light");
    lightObj.AddComponent<Light>();
    // The light stands at the origin, so the target point is also its direction: downward and away
    // from the camera.
    lightObj.GetTransform().LookAt(Vector3(0.3f, -1.0f, 0.6f));

    // The renderers are given the addresses of these locals, so they must live through the last
    // frame drawn.
    Material floorMat(Color(0.55f, 0.55f, 0.55f, 1)), boxMat(Color(0.9f, 0.15f, 0.1f, 1)), sphereMat(Color(0.1f, 0.3f, 0.9f, 1));
    // Returns the object so that its position can later be projected to find the pixel to inspect.
    auto addMesh = [](const char* name, PrimitiveType type, Material& m, Vector3 pos) -> GameObject& {
        GameObject& g = GameObject::Create(name);
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(&Mesh::Primitive(type));
        r.SetSharedMaterial(&m);
        g.GetTransform().SetPosition(pos);
        return g;
    };
    addMesh("Floor", PrimitiveType::Plane, floorMat, Vector3(0, 0, 0));
    // The unit box and sphere reach 0.5 below their centres, so a height of 0.5 rests them on the
    // floor at 0.
    GameObject& box = addMesh("Box", PrimitiveType::Box, boxMat, Vector3(-1.0f, 0.5f, 0));
    GameObject& sphere = addMesh("Sphere", PrimitiveType::Sphere, sphereMat, Vector3(1.0f, 0.5f, 0));

    // Installed before the canvas is built; without it the text checks further down would say
    // nothing about the label.
    ASSERT_TRUE(test::InstallShippedUIAtlas());
    GameObject& canvasObj = GameObject::Create("Canvas");
    canvasObj.AddComponent<Canvas>();
    canvasObj.AddComponent<RectTransform>();
    GameObject& labelObj = GameObject::Create("Label");
    labelObj.GetTransform().SetParent(&canvasObj.GetTransform());
    auto& labelRect = labelObj.AddComponent<RectTransform>();
    // Both anchors and the pivot sit at the top centre, so the position of -10 places the top edge
    // 10 units below the canvas top and the size extends it 60 units further down.
    labelRect.SetAnchors(Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f));
    labelRect.SetPivot(Vector2(0.5f, 1.0f));
    labelRect.SetSizeDelta(Vector2(240, 60));
    labelRect.SetAnchoredPosition(Vector2(0, -10));
    auto& label = labelObj.AddComponent<Text>();
    label.SetText("TETHER");
    label.SetFontSize(48);
    label.SetColor(Color(1, 1, 0, 1));
    GameObject& buttonObj = GameObject::Create("Button");
    buttonObj.GetTransform().SetParent(&canvasObj.GetTransform());
    auto& buttonRect = buttonObj.AddComponent<RectTransform>();
    buttonRect.SetAnchors(Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f));
    buttonRect.SetSizeDelta(Vector2(160, 50));
    buttonRect.SetAnchoredPosition(Vector2(0, 60));
    buttonObj.AddComponent<Image>().SetColor(Color(0.1f, 0.8f, 0.2f, 1));
    buttonObj.AddComponent<Button>();
    GameObject& captionObj = GameObject::Create("Caption");
    captionObj.GetTransform().SetParent(&buttonObj.GetTransform());
    captionObj.AddComponent<RectTransform>().StretchToParent();
    auto& caption = captionObj.AddComponent<Text>();
    caption.SetText("PLAY");
    caption.SetColor(Color(0, 0, 0, 1));

    // A sprite image: a 2 x 2 texture, magenta at the bottom, cyan at the top.
    Texture checker(2, 2, Color(1, 0, 1, 1));
    // Keeps a hard edge between the two rows instead of blending magenta into cyan across the
    // enlarged icon.
    checker.SetFilterMode(FilterMode::Point);
    // Row 1 is the upper one, as pixel rows count from the bottom.
    checker.SetPixel(0, 1, Color(0, 1, 1, 1));
    checker.SetPixel(1, 1, Color(0, 1, 1, 1));
    Sprite sprite(&checker);
    GameObject& iconObj = GameObject::Create("Icon");
    iconObj.GetTransform().SetParent(&canvasObj.GetTransform());
    auto& iconRect = iconObj.AddComponent<RectTransform>();
    iconRect.SetAnchors(Vector2(0, 0), Vector2(0, 0));
    iconRect.SetPivot(Vector2(0, 0));
    // Anchored and pivoted at the bottom left, the icon covers 10 to 50 on both axes, with the
    // colours meeting at y = 30.
    iconRect.SetSizeDelta(Vector2(40, 40));
    iconRect.SetAnchoredPosition(Vector2(10, 10));
    iconObj.AddComponent<Image>().SetSprite(&sprite);

    // Particles spelling a word, bright, in front of the floor.
    GameObject& fxObj = GameObject::Create("Text FX");
    // Kept inactive while the fields are set, so that the system does not wake with its defaults.
    // The word is set after activation.
    fxObj.SetActive(false);
    auto& fx = fxObj.AddComponent<ParticleSystem>();
    fx.playOnAwake = false;
    fx.startColor = Color(1, 1, 1, 1);
    // Long enough that no particle dies during the few frames before the picture.
    fx.startLifetime = 100.0f;
    fx.material = nullptr;
    fxObj.AddComponent<ParticleText>().SetHeight(1.0f);
    fxObj.GetTransform().SetPosition(Vector3(0, 2.2f, 0));
    fxObj.GetTransform().LookAt(Vector3(0, 2.2f, 1));  // the camera looks along +Z too
    fxObj.SetActive(true);
    fxObj.GetComponent<ParticleText>()->SetText("GO");

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(display->PumpEvents());
        engine->Tick();
        display->Present();
    }
    const test::Screenshot png = test::TakeScreenshot(*display, "shot.png");  // TETHER_KEEP_SCREENSHOT keeps a copy
    ASSERT_TRUE(png);
    ASSERT_EQ(png.width, 270);
    ASSERT_EQ(png.height, 480);

    // Not blank: many distinct colours.
    std::set<unsigned> colours;
    // Every third pixel both ways gives 90 x 160 samples, packed into one number each so that the
    // set counts distinct colours.
    for (int y = 0; y < png.height; y += 3)
        for (int x = 0; x < png.width; x += 3) {
            const unsigned char* p = png.BottomUp(x, y);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 50u);

    // The box reads red and the sphere blue where the camera projects them.
    const Vector3 boxPx = camera.WorldToScreenPoint(box.GetTransform().GetPosition());
    const unsigned char* b = png.BottomUp(int(boxPx.x), int(boxPx.y));
    // Lighting changes the brightness of the material, so channels are compared with each other
    // and not with fixed values.
    EXPECT_GT(int(b[0]), int(b[2]) + 40) << "box pixel " << int(b[0]) << "," << int(b[1]) << "," << int(b[2]);
    const Vector3 spherePx = camera.WorldToScreenPoint(sphere.GetTransform().GetPosition());
    const unsigned char* s = png.BottomUp(int(spherePx.x), int(spherePx.y));
    EXPECT_GT(int(s[2]), int(s[0]) + 40) << "sphere pixel " << int(s[0]) << "," << int(s[1]) << "," << int(s[2]);

    // The label's glyphs differ from the background around them; the button is green.
    const unsigned char* background = png.BottomUp(5, png.height - 5);
    // The reference pixel above lies 5 pixels in from the top left corner, beside the centred
    // label and above the scene's objects.
    const Rect lr = labelRect.GetScreenRect();
    int textPixels = 0;
    for (int y = int(lr.y); y < int(lr.y + lr.height); ++y)
        for (int x = int(lr.x); x < int(lr.x + lr.width); ++x) textPixels += Diff(png.BottomUp(x, y), background) > 120 ? 1 : 0;
    // Glyphs cover only part of the rectangle, so the limit is a small share of its pixels, enough
    // to rule out an empty label.
    EXPECT_GT(textPixels, 200);
    const Rect br = buttonRect.GetScreenRect();
    // Taken 4 pixels inside the corner to stay on the fill and keep away from the black caption.
    const unsigned char* g = png.BottomUp(int(br.x + 4), int(br.y + 4));
    EXPECT_GT(int(g[1]), int(g[0]) + 80);

    // The sprite shows its texture the right way up.
    const unsigned char* low = png.BottomUp(20, 20);
    // The samples at y = 20 and y = 40 fall on either side of the icon's colour edge at 30.
    // Magenta has full red and no green, cyan the reverse, so an upside-down texture fails all
    // four checks.
    const unsigned char* high = png.BottomUp(20, 40);
    EXPECT_GT(int(low[0]), 200);
    EXPECT_LT(int(low[1]), 60);
    EXPECT_LT(int(high[0]), 60);
    EXPECT_GT(int(high[1]), 200);

    // The particle word shows as white dots around where the emitter projects.
    const Vector3 fxPx = camera.WorldToScreenPoint(fxObj.GetTransform().GetPosition());
    // The word is centred on the emitter, so a window of 120 x 60 pixels around its projected
    // position is searched.
    int white = 0;
    for (int y = int(fxPx.y) - 30; y < int(fxPx.y) + 30; ++y)
        for (int x = int(fxPx.x) - 60; x < int(fxPx.x) + 60; ++x) {
            const unsigned char* p = png.BottomUp(x, y);
            // All three channels must be bright, which excludes the blue background, the red box
            // and the yellow label.
            white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    EXPECT_GT(white, 100);
}

}  // namespace
}  // namespace tether
