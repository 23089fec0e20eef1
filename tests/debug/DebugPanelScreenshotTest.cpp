// The debug panel open over a small scene, its console tab holding log lines, drawn into a PNG
// in a real window (Xvfb with Mesa's software OpenGL in CI).
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "debug/ConsoleElement.h"
#include "debug/Logger.h"
#include "debug/TabElement.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UIListView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIDocument.h"
#include "tests/debug/DebugTestSupport.h"
#include "tests/support/Screenshot.h"

namespace tether {
namespace {

using test::DebugPanelTest;

TEST_F(DebugPanelTest, ScreenshotOfThePanelWithItsConsoleIsNotBlank) {
    // Without a display or a usable context the test is skipped rather than failed, so machines
    // with no graphics can still run the suite.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    auto display = Display::Open(DisplayOptions{false, 540, 960, "debug panel"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";

    GameObject& camObj = GameObject::Create("Camera");
    Camera& camera = camObj.AddComponent<Camera>();
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(Color(0.2f, 0.3f, 0.5f, 1.0f));
    camObj.GetTransform().SetPosition(Vector3(0, 3, -6));
    camObj.GetTransform().LookAt(Vector3(0, -2.5f, 0));  // the scene shows above the panel
    GameObject::Create("Light").AddComponent<Light>().GetTransform().LookAt(Vector3(0.3f, -1.0f, 0.6f));
    // The renderers are given bare pointers to these, so they are declared outside the loop and
    // live until the last frame is drawn.
    Material floorMat(Color(0.55f, 0.55f, 0.55f, 1)), boxMat(Color(0.9f, 0.15f, 0.1f, 1));
    for (auto [type, mat, pos] : {std::tuple{PrimitiveType::Plane, &floorMat, Vector3(0)},
                                  std::tuple{PrimitiveType::Box, &boxMat, Vector3(0, 0.5f, 0)}}) {
        auto& r = GameObject::Create("Mesh").AddComponent<MeshRenderer>();
        r.SetMesh(&Mesh::Primitive(type));
        r.SetSharedMaterial(mat);
        r.GetTransform().SetPosition(pos);
    }

    // The panel starts hidden, so the single toggle further down shows it. The second function
    // runs before the panel is activated, which puts the configured logger in place by the time
    // the panel sets itself up.
    DebugPanel& panel = MakePanel(
        [](DebugPanel& p) {
            ContentProvider::Group level(p, GroupOptions::Horizontal, "Level");
            p.AddButton("Reload", {});
            p.AddButton("Next", {});
        },
        true, [](DebugPanel& p) {
            // Short lines for the picture: the console's logger keeps no stack traces.
            p.GetGameObject().AddComponent<Logger>().SetLogStacktrace(false);
        });
    // The panel covers 0.6 of the window's height at the bottom, which leaves the upper 4/10 to
    // the scene. The pixel checks split the picture at that same height, so the two have to change
    // together.
    panel.document()->SetPanelRect(Vector4(0.0f, 0.0f, 1.0f, 0.6f));
    // Keeps these made-up lines out of the test output. The warning and the error are needed for
    // the yellow and red text counted at the end.
    Log::SetEchoToStderr(false);
    Log::Info("Level 3 loaded");
    Log::Warning("Rope pool grew to 12 ropes");
    Log::Error("Enemy 'robot_2' has no rig");
    Log::Info("Section 2 cleared");
    Log::SetEchoToStderr(true);
    TabElement::FirstOrDefault(panel.document()->RootVisualElement(), "CONSOLE")->Select();
    panel.ToggleDrawing();  // it started hidden
    ASSERT_TRUE(panel.IsDrawing());
    panel.console()->List().SetHeight(360);

    // Several frames, because the console scrolls to its last line only a frame after its tab is
    // selected.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(display->PumpEvents());
        engine->Tick();
        display->Present();
    }
    const test::Screenshot shot = test::TakeScreenshot(*display, "debug_panel.png");
    ASSERT_TRUE(shot);
    const int w = shot.width, h = shot.height;
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    auto at = [&](int x, int yFromTop) { return shot.TopDown(x, yFromTop); };

    // Not blank: the scene above (sky, floor and the red box) and the panel below.
    std::set<unsigned> scene, panelColours;
    int boxPixels = 0;
    // Every second pixel both ways is enough for large areas. The border is at 960 * 4 / 10 = 384,
    // and the scene part stops 4 rows short of it to keep the panel's edge out of its colours.
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const unsigned char* p = at(x, y);
            const bool above = y < h * 4 / 10 - 4;
            (above ? scene : panelColours).insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
            // The box's base colour is about (229, 38, 25) in bytes, so strong red with little
            // green picks it out and leaves room for shading.
            boxPixels += above && p[0] > 180 && p[1] < 80 ? 1 : 0;
        }
    EXPECT_GE(scene.size(), 3u);
    EXPECT_GT(boxPixels, 1000);
    EXPECT_GT(panelColours.size(), 20u);
    // The console's lines carry their colours: some reddish and some yellowish text pixels.
    int red = 0, yellow = 0;
    // Every pixel is read here, since thin glyph strokes could fall between samples. Green tells
    // the two apart: below 130 counts as red, above 180 as yellow, so no pixel counts as both.
    for (int y = h * 4 / 10; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = at(x, y);
            red += p[0] > 200 && p[1] < 130 && p[2] < 130 ? 1 : 0;
            yellow += p[0] > 200 && p[1] > 180 && p[2] < 110 ? 1 : 0;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(yellow, 30);
}

}  // namespace
}  // namespace tether
