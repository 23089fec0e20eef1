#pragma once
// A small humanoid figure for animation tests: an animator object with hips, spine and a
// left leg, mapped by a rig, and helpers to build clips and compare rotations.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace tether::test {

inline Quaternion Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kVector3Up); }

// Angle in degrees between two rotations.
inline float DegreesBetween(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

class RigFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &GameObject::Create("Figure");
        hips = Child(root->GetTransform(), "Hips", {0, 1, 0});
        spine = Child(*hips, "Spine", {0, 0.2f, 0});
        upperLeg = Child(*hips, "LeftUpperLeg", {0.1f, 0, 0});
        lowerLeg = Child(*upperLeg, "LeftLowerLeg", {0, -0.5f, 0});
        foot = Child(*lowerLeg, "LeftFoot", {0, -0.5f, 0});
        rig = std::make_unique<HumanRig>();
        rig->SetBone(HumanBone::Hips, "Hips");
        rig->SetBone(HumanBone::Spine, "Hips/Spine");
        rig->SetBone(HumanBone::LeftUpperLeg, "Hips/LeftUpperLeg");
        rig->SetBone(HumanBone::LeftLowerLeg, "Hips/LeftUpperLeg/LeftLowerLeg");
        rig->SetBone(HumanBone::LeftFoot, "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot");
        animator = &root->AddComponent<Animator>();
        animator->SetRig(rig.get());
    }
    void TearDown() override {
        EngineTest::TearDown();  // the engine's objects go before the assets they point at
        controller.reset();
        clips.clear();
        rig.reset();
    }

    static Transform* Child(Transform& parent, const char* name, Vector3 position) {
        Transform& t = GameObject::Create(name).GetTransform();
        t.SetParent(&parent, false);
        t.SetLocalPosition(position);
        return &t;
    }

    // A clip turning the spine about +Y through the given (time, degrees) keys.
    AnimationClip* SpineClip(std::initializer_list<std::pair<float, float>> keys, bool loop = true) {
        auto clip = std::make_unique<AnimationClip>();
        for (auto [time, degrees] : keys) clip->AddRotationKey(HumanBone::Spine, time, Yaw(degrees));
        clip->SetLooping(loop);
        clips.push_back(std::move(clip));
        return clips.back().get();
    }
    // A clip holding the spine at one yaw for `length` seconds.
    AnimationClip* Pose(float degrees, float length = 1.0f, bool loop = true) {
        return SpineClip({{0.0f, degrees}, {length, degrees}}, loop);
    }

    float SpineYaw() const { return DegreesBetween(spine->GetLocalRotation(), kQuaternionIdentity); }

    AnimatorController& NewController() {
        controller = std::make_unique<AnimatorController>();
        return *controller;
    }

    GameObject* root = nullptr;
    Transform *hips = nullptr, *spine = nullptr, *upperLeg = nullptr, *lowerLeg = nullptr, *foot = nullptr;
    Animator* animator = nullptr;
    std::unique_ptr<HumanRig> rig;
    std::unique_ptr<AnimatorController> controller;
    std::vector<std::unique_ptr<AnimationClip>> clips;
};

}  // namespace tether::test
