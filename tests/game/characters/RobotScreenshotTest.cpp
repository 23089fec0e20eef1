// The shipped robot standing under its active ragdoll in a small lit scene, drawn into a PNG in
// a real window (Xvfb with Mesa's software OpenGL in CI). TETHER_KEEP_SCREENSHOT=path keeps it.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/characters/RobotFixture.h"
#include "tests/support/Screenshot.h"

namespace tether::test {
namespace {

using RobotScreenshot = RobotFixture;

TEST_F(RobotScreenshot, StandingRobotShowsItsBodyHeadAndEyes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    auto display = Display::Open(DisplayOptions{false, 540, 720, "robot"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";

    GameObject& cameraObject = GameObject::Create("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(Color(0.52f, 0.72f, 0.92f, 1.0f));
    cameraObject.GetTransform().SetPosition(Vector3(1.2f, 1.6f, 3.6f));
    cameraObject.GetTransform().LookAt(Vector3(0.0f, 1.0f, 0.0f));
    GameObject::Create("Sun").AddComponent<Light>().GetTransform().LookAt(Vector3(-0.4f, -1.0f, -0.7f));
    Material floorMaterial(Color(0.45f, 0.5f, 0.42f, 1.0f));
    MeshRenderer& floor = GameObject::Create("FloorMesh").AddComponent<MeshRenderer>();
    floor.SetMesh(&Mesh::Primitive(PrimitiveType::Plane));
    floor.SetSharedMaterial(&floorMaterial);
    MakeFloor();
    Character& robot = SpawnRobot();
    for (int frame = 0; frame < 90; ++frame) {  // a second and a half of standing, the end drawn
        display->SetDrawing(frame >= 87);
        ASSERT_TRUE(display->PumpEvents());
        engine->Tick();
        display->Present();
    }
    ASSERT_GT(glm::dot(BoneTransform(robot, HumanBone::Chest).Up(), kVector3Up), 0.95f);

    const Screenshot shot = TakeScreenshot(*display, "robot.png");
    ASSERT_TRUE(shot);
    const int w = shot.width, h = shot.height;
    // The teal body stands in the middle of the picture, with yellow eyes above it.
    int bodyPixels = 0, eyePixels = 0, bodyTop = h, eyeRow = -1;
    for (int y = 0; y < h; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const unsigned char* p = shot.TopDown(x, y);
            if (p[1] > p[0] + 50 && p[2] > p[0] + 40 && std::abs(int(p[1]) - int(p[2])) < 50) {
                ++bodyPixels;
                bodyTop = std::min(bodyTop, y);
            }
            if (p[0] > 170 && p[1] > 150 && p[2] < 90) {
                ++eyePixels;
                if (eyeRow < 0) eyeRow = y;
            }
        }
    EXPECT_GT(bodyPixels, 3000);
    EXPECT_GT(eyePixels, 40);
    EXPECT_LT(eyeRow, h / 2);  // the head is up, not on the floor
}

}  // namespace
}  // namespace tether::test
