// The shadow map's box: it holds what the camera sees, keeps its size as the view turns and
// moves in whole texels, so shadow edges neither shimmer nor get cut off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ShadowFit.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

constexpr int kMap = 2048;
constexpr float kDistance = 30.0f, kReach = 40.0f;
const Vector3 kSun = glm::normalize(Vector3(0.4f, -1.0f, 0.3f));

class ShadowFitTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Screen::SetSize(540, 960);
        camera = &GameObject::Create("Camera").AddComponent<Camera>();
        camera->SetClipPlanes(0.3f, 500.0f);
    }
    void Place(Vector3 position, float yaw, float pitch) {
        camera->GetTransform().SetPosition(position);
        camera->GetTransform().SetRotation(glm::quat(glm::radians(Vector3(pitch, yaw, 0.0f))));
    }
    Camera* camera = nullptr;
};

TEST_F(ShadowFitTest, HoldsTheViewUpToTheShadowDistanceAndCastersAboveIt) {
    Place(Vector3(0, 4.2f, -4.5f), 15.0f, 22.0f);
    const ShadowFit fit = FitShadowToView(*camera, kSun, kMap, kDistance, kReach);
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f})
            for (float d : {0.3f, kDistance * 0.5f, kDistance}) {
                const Vector3 world = camera->ViewportToWorldPoint(Vector3(x, y, d));
                const Vector4 clip = fit.viewProj * Vector4(world, 1.0f);
                EXPECT_LE(std::abs(clip.x), 1.0f) << x << "," << y << " at " << d;
                EXPECT_LE(std::abs(clip.y), 1.0f) << x << "," << y << " at " << d;
                EXPECT_LE(std::abs(clip.z), 1.0f) << x << "," << y << " at " << d;
                // A caster standing well up towards the sun still lands in the map.
                const Vector4 above = fit.viewProj * Vector4(world - kSun * (kReach * 0.9f), 1.0f);
                EXPECT_GE(above.z, -1.0f);
            }
    // The slice, not the far plane: the map's texels stay a few centimetres wide.
    EXPECT_LT(fit.texelSize, 0.05f);
    EXPECT_NEAR(fit.texelSize, 2.0f * fit.radius / float(kMap), 1e-6f);
}

TEST_F(ShadowFitTest, KeepsItsSizeAsTheViewTurns) {
    Place(Vector3(0, 4.2f, -4.5f), 0.0f, 22.0f);
    const float radius = FitShadowToView(*camera, kSun, kMap, kDistance, kReach).radius;
    for (float yaw : {-70.0f, -33.0f, -0.7f, 0.3f, 12.5f, 48.0f, 90.0f})
        for (float pitch : {5.0f, 22.0f, 41.0f}) {
            Place(Vector3(0, 4.2f, -4.5f), yaw, pitch);
            EXPECT_EQ(FitShadowToView(*camera, kSun, kMap, kDistance, kReach).radius, radius) << yaw << ", " << pitch;
        }
}

TEST_F(ShadowFitTest, MovesInWholeTexels) {
    // Whatever step the camera takes, the world's origin stays on a texel corner of the map, so
    // every fixed point keeps its place within its texel and shadow edges do not crawl.
    for (float step : {0.0f, 0.003f, 0.011f, 0.26f, 1.7f}) {
        Place(Vector3(step, 4.2f, -4.5f + step * 0.5f), 10.0f + step, 22.0f);
        const ShadowFit fit = FitShadowToView(*camera, kSun, kMap, kDistance, kReach);
        const Vector4 origin = fit.viewProj * Vector4(0, 0, 0, 1);
        for (float axis : {origin.x, origin.y}) {
            const float texels = (axis * 0.5f + 0.5f) * float(kMap);
            EXPECT_NEAR(texels, std::round(texels), 0.02f) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace tether
