#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/animation/MultiParentConstraint.h"
#include "engine/animation/TwoBoneIKConstraint.h"
#include "tests/engine/animation/RigFixture.h"

namespace tether::test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// The fixture's leg: upper leg at (0.1, 1, 0), knee 0.5 below, foot 0.5 below that.
class ConstraintTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        targetObject = &GameObject::Create("Target").GetTransform();
        ik = &root->AddComponent<TwoBoneIKConstraint>();
        ik->SetBones(upperLeg, lowerLeg, foot);
        ik->SetTarget(targetObject);
    }
    float Length(Transform* a, Transform* b) const { return glm::length(b->GetPosition() - a->GetPosition()); }

    Transform* targetObject = nullptr;
    TwoBoneIKConstraint* ik = nullptr;
};

TEST_F(ConstraintTest, TwoBoneIKReachesAReachableTarget) {
    struct Case {
        const char* name;
        Vector3 target;
        float kneeDegrees;  // starting bend of the knee, about +X
    };
    const Case cases[] = {
        {"straight leg, target forward and up", {0.1f, 0.4f, 0.4f}, 0.0f},
        {"bent leg, target to the side", {0.5f, 0.5f, 0.2f}, 40.0f},
        {"target almost at full reach", {0.1f, 0.01f, 0.05f}, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upperLeg->SetLocalRotation(kQuaternionIdentity);
        lowerLeg->SetLocalRotation(glm::angleAxis(glm::radians(c.kneeDegrees), kVector3Right));
        targetObject->SetPosition(c.target);
        targetObject->SetRotation(Yaw(30.0f));
        ik->Evaluate();
        ExpectNear(foot->GetPosition(), c.target);
        EXPECT_NEAR(Length(upperLeg, lowerLeg), 0.5f, 1e-4f);  // bones keep their lengths
        EXPECT_NEAR(Length(lowerLeg, foot), 0.5f, 1e-4f);
        EXPECT_LT(DegreesBetween(foot->GetRotation(), Yaw(30.0f)), 0.05f);  // the foot takes the target's rotation
    }
}

TEST_F(ConstraintTest, TwoBoneIKStretchesTowardAnUnreachableTarget) {
    lowerLeg->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), kVector3Right));
    const Vector3 hip = upperLeg->GetPosition();
    const Vector3 target{2.0f, -2.0f, 1.0f};
    targetObject->SetPosition(target);
    ik->Evaluate();
    // The chain lies straight along the line to the target, the foot at full reach.
    const Vector3 direction = glm::normalize(target - hip);
    ExpectNear(foot->GetPosition(), hip + direction * 1.0f, 2e-3f);
    ExpectNear(lowerLeg->GetPosition(), hip + direction * 0.5f, 2e-3f);
}

TEST_F(ConstraintTest, TwoBoneIKBendsTowardTheHintAndBlendsByWeight) {
    Transform* hint = &GameObject::Create("Hint").GetTransform();
    ik->SetHint(hint);
    const Vector3 target{0.1f, 0.4f, 0.0f};  // straight below the hip, 0.6 away: the knee must bend
    for (float side : {1.0f, -1.0f}) {
        upperLeg->SetLocalRotation(kQuaternionIdentity);
        lowerLeg->SetLocalRotation(kQuaternionIdentity);
        hint->SetPosition({0.1f, 0.7f, side});
        targetObject->SetPosition(target);
        ik->Evaluate();
        ExpectNear(foot->GetPosition(), target);
        EXPECT_GT(lowerLeg->GetPosition().z * side, 0.3f) << "knee toward the hint at z=" << side;
    }

    // Weight 0 leaves the pose alone; half a weight moves the foot half way to the target.
    upperLeg->SetLocalRotation(kQuaternionIdentity);
    lowerLeg->SetLocalRotation(kQuaternionIdentity);
    const Vector3 rest = foot->GetPosition();
    ik->SetWeight(0.0f);
    ik->Evaluate();
    ExpectNear(foot->GetPosition(), rest);
    ik->SetWeight(0.5f);
    ik->SetTargetRotationWeight(0.0f);
    targetObject->SetPosition({0.1f, 0.2f, 0.4f});
    ik->Evaluate();
    ExpectNear(foot->GetPosition(), glm::mix(rest, Vector3{0.1f, 0.2f, 0.4f}, 0.5f));
}

TEST_F(ConstraintTest, MultiParentFollowsWeightedSourcesWithoutCreeping) {
    Transform* a = &GameObject::Create("A").GetTransform();
    Transform* b = &GameObject::Create("B").GetTransform();
    a->SetPosition({0, 0, 0});
    b->SetPosition({2, 0, 0});
    b->SetRotation(Yaw(90.0f));
    Transform* follower = &GameObject::Create("Follower").GetTransform();
    follower->SetParent(&root->GetTransform(), false);
    follower->SetLocalPosition({0, 5, 0});
    auto& mp = follower->GetGameObject().AddComponent<MultiParentConstraint>();
    mp.SetSources({{a, 1.0f}, {b, 1.0f}});

    mp.Evaluate();
    ExpectNear(follower->GetPosition(), {1, 0, 0});
    EXPECT_LT(DegreesBetween(follower->GetRotation(), Yaw(45.0f)), 0.05f);

    // Half the weight: half way from its own pose, every frame alike.
    mp.SetWeight(0.5f);
    for (int i = 0; i < 3; ++i) {
        mp.Evaluate();
        ExpectNear(follower->GetPosition(), {0.5f, 2.5f, 0});
    }

    // With a kept offset it rides along as a child would.
    mp.SetWeight(1.0f);
    mp.SetSources({{b, 1.0f}});
    mp.SetMaintainOffset(true);  // measured from the pose the follower has now
    const Vector3 before = follower->GetPosition();
    b->SetPosition(b->GetPosition() + Vector3{0, 1, 0});
    mp.Evaluate();
    ExpectNear(follower->GetPosition(), before + Vector3{0, 1, 0});
}

TEST_F(ConstraintTest, AnimatorAppliesConstraintsAfterItsPose) {
    // The clip swings the upper leg; the IK still puts the foot on the target every frame.
    auto clip = std::make_unique<AnimationClip>();
    clip->AddRotationKey(HumanBone::LeftUpperLeg, 0.0f, glm::angleAxis(glm::radians(-40.0f), kVector3Right));
    clip->AddRotationKey(HumanBone::LeftUpperLeg, 1.0f, glm::angleAxis(glm::radians(40.0f), kVector3Right));
    clip->SetLooping(true);
    auto& c = NewController();
    c.AddState("Walk", clip.get());
    animator->SetController(&c);
    clips.push_back(std::move(clip));
    const Vector3 target{0.1f, 0.2f, 0.3f};
    targetObject->SetPosition(target);
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ExpectNear(foot->GetPosition(), target);
    }
    // Disabled, it no longer runs: the animation alone places the foot.
    ik->SetEnabled(false);
    Frames(1);
    EXPECT_GT(glm::length(foot->GetPosition() - target), 0.05f);
}

}  // namespace
}  // namespace tether::test
