#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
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

}  // namespace
}  // namespace tether
