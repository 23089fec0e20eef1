// The lit look in a real window (Xvfb with Mesa's software OpenGL in CI): shadows from the main
// light, the sky gradient and the specular highlight, read back from the frame's pixels.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Screenshot.h"

namespace tether {
namespace {

// Weighs red, green and blue 3:6:1 in whole numbers, giving 0 to 255. For example (200, 100, 50)
// gives (600 + 600 + 50) / 10 = 125.
int Luma(const unsigned char* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

// Opens a real window and sets up a camera on a black background and a sun. Tests add meshes,
// render with Frame and read pixels back through At.
class LightingTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so the tests can use the display,
        // camera and light without checking for null.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the lighting test)";
        display = Display::Open(DisplayOptions{false, 270, 480, "lighting test"});
        if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";
        GameObject& camObj = GameObject::Create("Camera");
        camera = &camObj.AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color(0, 0, 0, 1));
        camObj.GetTransform().SetPosition(Vector3(0, 6, -6));
        camObj.GetTransform().LookAt(Vector3(0, 0, 0));
        GameObject& lightObj = GameObject::Create("Sun");
        light = &lightObj.AddComponent<Light>();
        // The light has not been moved, so from the origin looking at the point kSun turns it
        // along the vector kSun.
        lightObj.GetTransform().LookAt(kSun);
    }
    // The renderer gets the material's address, so the material must live until the last frame is
    // drawn. Changes made to it between frames then show in the next picture.
    GameObject& AddMesh(PrimitiveType type, Material& m, Vector3 at, Vector3 scale = Vector3(1.0f)) {
        GameObject& g = GameObject::Create("Mesh");
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(&Mesh::Primitive(type));
        r.SetSharedMaterial(&m);
        g.GetTransform().SetPosition(at);
        g.GetTransform().SetLocalScale(scale);
        return g;
    }
    // Runs the engine and presents twice before reading back, so that with two swapped buffers
    // neither still shows the scene from before the latest changes.
    test::Screenshot Frame(const char* name) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(display->PumpEvents());
            engine->Tick();
            display->Present();
        }
        return test::TakeScreenshot(*display, name);
    }
    // Screen y counts from the bottom, hence BottomUp. The clamp keeps the read inside the image,
    // but a point out of view then gives an edge pixel instead of failing.
    const unsigned char* At(const test::Screenshot& png, Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return png.BottomUp(std::clamp(int(p.x), 0, png.width - 1), std::clamp(int(p.y), 0, png.height - 1));
    }

    // Not of unit length, so it is normalized where a true direction is needed.
    static constexpr Vector3 kSun{0.2f, -1.0f, 0.1f};
    std::unique_ptr<Display> display;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

TEST_F(LightingTest, ACasterShadowsTheFloorOnlyWhenItCastsTheFloorReceivesAndTheLightHasStrength) {
    Material floor(Color(0.7f, 0.7f, 0.7f, 1)), block(Color(0.8f, 0.2f, 0.1f, 1));
    // Without gloss or specular colour the floor's brightness does not depend on the viewing
    // angle, so distant patches can be compared.
    floor.SetFloat("_Glossiness", 0.0f);
    floor.SetColor("_SpecColor", Color(0, 0, 0, 1));
    AddMesh(PrimitiveType::Plane, floor, Vector3(0.0f));
    GameObject& box = AddMesh(PrimitiveType::Box, block, Vector3(0, 1.5f, 0));
    auto& caster = *box.GetComponent<MeshRenderer>();
    // Where the box's shadow falls on the floor (straight along the light from its centre), and
    // a patch of open floor around a far point.
    const Vector3 shadowed = Vector3(0, 1.5f, 0) + glm::normalize(kSun) * (1.5f / -glm::normalize(kSun).y);
    // The shadow's middle comes out at (0.3, 0, 0.15): falling 1.5 moves the light 0.3 along x and
    // 0.15 along z. The unit box's shadow spans about -0.3 to 0.9 in x and -0.4 to 0.7 in z, well
    // away from these points. The camera sees the shadow's middle beneath the box.
    const Vector3 open[] = {{-3.0f, 0, -2.0f}, {-2.6f, 0, -2.3f}, {-3.3f, 0, -1.6f}, {3.0f, 0, 2.5f}, {2.4f, 0, -2.8f}};

    // Each later case changes one setting of the first, so each of the three is shown to be needed
    // for a shadow.
    struct Case {
        const char* name;
        bool casts, receives;
        float strength;
        bool dark;
    } cases[] = {
        {"casting", true, true, 0.8f, true},
        {"caster off", false, true, 0.8f, false},
        {"floor does not receive", true, false, 0.8f, false},
        {"no strength", true, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is kept between cases, so all three settings are written every time.
        caster.SetCastShadows(c.casts);
        floor.SetReceivesShadows(c.receives);
        light->SetShadowStrength(c.strength);
        const test::Screenshot png = Frame("lighting.png");
        ASSERT_TRUE(png);
        // The reference comes from the same picture, which makes the checks relative and
        // independent of the exact light level.
        const int lit = Luma(At(png, open[0]));
        // Open floor is evenly lit: no acne speckles, no stray shadow.
        for (const Vector3& p : open) EXPECT_NEAR(Luma(At(png, p)), lit, 6) << p.x << "," << p.z;
        const int under = Luma(At(png, shadowed));
        if (c.dark) {
            // Strength 0.8 leaves the ambient light and a fifth of the sun.
            EXPECT_LT(under, lit * 3 / 4) << "under " << under << ", open " << lit;
            EXPECT_GT(under, 10) << "ambient light still reaches the shadow";
        } else {
            EXPECT_NEAR(under, lit, 6);
        }
    }
}

TEST_F(LightingTest, TheSkyShadesFromTheHorizonUpToTheZenith) {
    camera->SetClearFlags(CameraClearFlags::Skybox);
    camera->GetTransform().SetPosition(Vector3(0, 1, 0));
    camera->GetTransform().LookAt(Vector3(0, 1, 10));  // level: the middle row is the horizon
    // Red falls and blue rises from horizon to zenith, so the two channels show the gradient in
    // opposite directions.
    RenderSettings::Current().skyColor = Color(0.9f, 0.5f, 0.2f, 1);
    RenderSettings::Current().skyZenithColor = Color(0.1f, 0.2f, 0.9f, 1);
    const test::Screenshot png = Frame("sky.png");
    ASSERT_TRUE(png);
    const unsigned char* horizon = png.BottomUp(135, 230);  // just below the middle row
    const unsigned char* top = png.BottomUp(135, 478);
    const unsigned char* bottom = png.BottomUp(135, 2);
    // The horizon colour should reach the frame unchanged: 0.9 * 255 is about 230 for red and 0.2
    // * 255 is 51 for blue.
    EXPECT_NEAR(horizon[0], 230, 6);
    EXPECT_NEAR(horizon[2], 51, 6);
    EXPECT_LT(top[0], horizon[0] - 80) << "the top of the view looks up towards the zenith";
    EXPECT_GT(top[2], horizon[2] + 80);
    // Row 330 is 90 rows above the middle of the 480, so its red must lie strictly between the two
    // ends; a hard step from one colour to the other would fail.
    const unsigned char* between = png.BottomUp(135, 330);
    EXPECT_LT(between[0], horizon[0]);
    EXPECT_GT(between[0], top[0]);
    EXPECT_NEAR(bottom[0], horizon[0], 3) << "below the horizon stays the horizon colour";
    EXPECT_NEAR(bottom[2], horizon[2], 3);
}

TEST_F(LightingTest, AGlossyMaterialShowsTheSunAsAHighlightAMatteOneDoesNot) {
    Material glossy(Color(0.1f, 0.2f, 0.7f, 1)), matte(Color(0.1f, 0.2f, 0.7f, 1));
    glossy.SetFloat("_Glossiness", 0.8f);
    glossy.SetColor("_SpecColor", Color(1, 1, 1, 1));
    matte.SetFloat("_Glossiness", 0.0f);
    matte.SetColor("_SpecColor", Color(0, 0, 0, 1));
    // With shadows off, the spheres differ only in their materials and in which side they stand
    // on.
    light->SetShadowStrength(0.0f);
    // The spheres mirror each other about x = 0, the middle column of the view, so each half of
    // the frame holds one of them.
    AddMesh(PrimitiveType::Sphere, glossy, Vector3(-1.2f, 1, 0), Vector3(2.0f));
    AddMesh(PrimitiveType::Sphere, matte, Vector3(1.2f, 1, 0), Vector3(2.0f));
    const test::Screenshot png = Frame("gloss.png");
    ASSERT_TRUE(png);
    // The reddest pixel of each sphere's half of the frame: only a white highlight is red at all.
    auto reddest = [&](int x0, int x1) {
        int best = 0;
        // The background is black, so scanning the whole half adds no red of its own.
        for (int y = 0; y < png.height; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, int(png.BottomUp(x, y)[0]));
        return best;
    };
    const int left = reddest(0, png.width / 2), right = reddest(png.width / 2, png.width);
    EXPECT_GT(left, 200) << "the glossy sphere's highlight";
    // The base colour's red is 0.1, about 26 of 255, so the limit leaves room for lighting but not
    // for a white highlight.
    EXPECT_LT(right, 90) << "the matte sphere has none";
}

}  // namespace
}  // namespace tether
