#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

class VirtualCameraTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        camera = &GameObject::Create("Main Camera").AddComponent<Camera>();
        follow = &GameObject::Create("Pivot").GetTransform();
        look = &GameObject::Create("LookAt").GetTransform();
        rig = &GameObject::Create("Rig").AddComponent<VirtualCamera>();
        rig->SetFollow(follow);
        rig->SetLookAt(look);
        rig->SetFollowOffset(Vector3(0, 2, -4));
    }
    Camera* camera = nullptr;
    Transform* follow = nullptr;
    Transform* look = nullptr;
    VirtualCamera* rig = nullptr;
};

TEST_F(VirtualCameraTest, FollowsWithDampingAndLooksAtItsTarget) {
    follow->SetPosition(Vector3(10, 0, 0));
    look->SetPosition(Vector3(10, 0, 5));
    rig->SetPositionDamping(0.5f);
    rig->Step(0.5f);  // one time constant: about 63 % of the way
    const Vector3 target(10, 2, -4);
    const float covered = glm::length(rig->GetTransform().GetPosition()) / glm::length(target);
    EXPECT_NEAR(covered, 1.0f - std::exp(-1.0f), 1e-3f);
    rig->SnapToTargets();
    EXPECT_LT(glm::length(rig->GetTransform().GetPosition() - target), 1e-4f);
    const Vector3 wanted = glm::normalize(look->GetPosition() - target);
    EXPECT_GT(glm::dot(rig->GetTransform().Forward(), wanted), 0.9999f);
    // The live rig drives the main camera.
    EXPECT_EQ(VirtualCamera::Live(), rig);
    EXPECT_LT(glm::length(camera->GetTransform().GetPosition() - target), 1e-4f);
    // The offset follows the target's rotation.
    follow->SetEulerAngles(Vector3(0, 90, 0));
    rig->SnapToTargets();
    EXPECT_LT(glm::length(rig->GetTransform().GetPosition() - Vector3(6, 2, 0)), 1e-3f);
}

// With game time stopped a scaled rig stands still; one on real time keeps following.
TEST_F(VirtualCameraTest, ARigOnRealTimeFollowsWhileGameTimeIsStopped) {
    follow->SetPosition(Vector3(10, 0, 0));
    Time::SetTimeScale(0.0f);
    Frames(30);
    const float scaledMoved = glm::length(rig->GetTransform().GetPosition());
    rig->SetIgnoresTimeScale(true);
    Frames(30);
    const float realMoved = glm::length(rig->GetTransform().GetPosition());
    Time::SetTimeScale(1.0f);
    EXPECT_LT(scaledMoved, 1e-4f);
    EXPECT_GT(realMoved, 5.0f);
}

TEST_F(VirtualCameraTest, HigherPriorityTakesTheCamera) {
    auto& other = GameObject::Create("Other").AddComponent<VirtualCamera>();
    other.SetPriority(20);
    other.GetTransform().SetPosition(Vector3(0, 50, 0));
    other.SnapToTargets();
    rig->SnapToTargets();
    EXPECT_EQ(VirtualCamera::Live(), &other);
    EXPECT_EQ(camera->GetTransform().GetPosition(), Vector3(0, 50, 0));
    other.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(VirtualCamera::Live(), rig);
}

// Horizontal field of view, degrees, of a vertical one on a screen of `aspect`.
float Horizontal(float vertical, float aspect) {
    return 2.0f * glm::degrees(std::atan(std::tan(glm::radians(vertical) * 0.5f) * aspect));
}

TEST_F(VirtualCameraTest, ANarrowScreenWidensTheViewToKeepTheLeastHorizontalFieldOfView) {
    struct Case {
        float minHorizontal, aspect, vertical;
    };
    // 60 degrees upright: 36 across on a 9:16 screen, 91.5 on a 16:9 one.
    const Case cases[] = {
        {0.0f, 0.5625f, 60.0f},                      // none asked for
        {72.0f, 16.0f / 9.0f, 60.0f},                // wide enough already
        {72.0f, 0.5625f, 104.505f},                  // an upright phone: 72 across
        {72.0f, 1.0f, 72.0f},                        // square
        {200.0f, 0.5625f, 170.0f},                   // never past the widest a projection takes
        {72.0f, 0.0f, 60.0f},                        // no screen
    };
    for (const Case& c : cases) {
        rig->SetMinHorizontalFieldOfView(c.minHorizontal);
        EXPECT_NEAR(rig->VerticalFieldOfView(c.aspect), c.vertical, 0.01f) << c.minHorizontal << " at " << c.aspect;
    }
    // The live rig gives the camera the view for the screen it draws on.
    rig->SetMinHorizontalFieldOfView(72.0f);
    rig->SnapToTargets();
    EXPECT_GE(Horizontal(camera->FieldOfView(), camera->Aspect()), 72.0f - 0.01f);
    EXPECT_GE(camera->FieldOfView(), rig->FieldOfView());
}

}  // namespace
}  // namespace tether
