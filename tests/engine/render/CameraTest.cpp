/*
 * Checks how a camera maps points between world, viewport and screen space, and which camera
 * counts as the main one. The fixture sets a 540 by 960 screen and places one camera off the
 * origin and turned, so that errors in position or rotation show up. Viewport points have their
 * centre at 0.5, screen points are in pixels, and z in both is the distance along the camera's
 * forward axis. The tests compare results with the camera's transform or convert a point there and
 * back.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

// The tolerance is absolute and applies to each axis, so pixel values in the hundreds may need a
// wider one than world positions.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(540, 960);
        GameObject& g = GameObject::Create("Camera");
        camera = &g.AddComponent<Camera>();
        g.GetTransform().SetPosition(Vector3(1, 2, -5));
        g.GetTransform().LookAt(Vector3(0, 0, 3));
    }
    void TearDown() override {
        // The screen size is static and outlives the test, so it is set back for the tests that
        // follow.
        Screen::SetSize(720, 1280);
        EngineTest::TearDown();
    }
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ViewportCentreLiesOnTheForwardAxis) {
    const Transform& t = camera->GetTransform();
    ExpectNear(camera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, 7)), t.GetPosition() + t.Forward() * 7.0f);
    const Vector3 v = camera->WorldToViewportPoint(t.GetPosition() + t.Forward() * 3.0f);
    ExpectNear(v, Vector3(0.5f, 0.5f, 3.0f));
    // Right of the camera shows right on the screen, up shows up.
    EXPECT_GT(camera->WorldToViewportPoint(t.GetPosition() + t.Forward() * 3.0f + t.Right()).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint(t.GetPosition() + t.Forward() * 3.0f + t.Up()).y, 0.5f);
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    struct Case {
        bool orthographic;
        Rect viewport;
    };
    for (const Case c : {Case{false, {0, 0, 1, 1}}, Case{true, {0, 0, 1, 1}}, Case{false, {0.25f, 0.1f, 0.5f, 0.6f}}}) {
        camera->SetOrthographic(c.orthographic);
        camera->SetViewportRect(c.viewport);
        for (const Vector3 world : {Vector3(0, 0, 3), Vector3(-2, 1, 4), Vector3(3, -1, 10)}) {
            ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world);
            ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world);
        }
        // With the third viewport the left edge is at pixel 135 (0.25 of 540), so (10, 20) lies
        // outside it. The round trip holds there only if the conversions extrapolate and do not
        // clamp.
        for (const Vector3 screen : {Vector3(10, 20, 2), Vector3(270, 480, 5), Vector3(500, 900, 12)}) {
            ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 2e-2f);
            ExpectNear(camera->ViewportToScreenPoint(camera->ScreenToViewportPoint(screen)), screen);
        }
    }
}

TEST_F(CameraTest, ScreenRaysPassThroughTheirPixel) {
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        for (const Vector3 screen : {Vector3(270, 480, 0), Vector3(30, 900, 0), Vector3(530, 15, 0)}) {
            const Ray ray = camera->ScreenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.Direction()), 1.0f, 1e-4f);
            // Two distances along the ray check its direction as well as its starting point.
            for (float d : {1.0f, 9.0f}) {
                const Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(d));
                EXPECT_NEAR(back.x, screen.x, 0.05f) << "ortho " << ortho;
                EXPECT_NEAR(back.y, screen.y, 0.05f) << "ortho " << ortho;
            }
            // The ray starts on the near plane.
            EXPECT_NEAR(camera->WorldToViewportPoint(ray.Origin()).z, camera->NearClipPlane(), 1e-3f);
        }
    }
    // The centre ray of a perspective camera is its forward axis, whatever z is given.
    camera->SetOrthographic(false);
    const Ray centre = camera->ViewportPointToRay(Vector3(0.5f, 0.5f, -10));
    ExpectNear(centre.Direction(), camera->GetTransform().Forward());
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
    GameObject& other = GameObject::Create("Other");
    Camera& second = other.AddComponent<Camera>();
    // With no tag set on either, the fixture's camera, made first, is the main one.
    EXPECT_EQ(Camera::Main(), camera);
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &second);
    // The tag counts only while its object is active, so the choice falls back to the untagged
    // camera.
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
}

}  // namespace
}  // namespace tether
