#pragma once
// Owns one skeleton of a figure: maps humanoid bones to its objects, keeps the bones still
// attached, computes the rig's box, reports ground contact, and turns joint breaks into
// bone-broken callbacks. The animation rig and the physics rig of an enemy are both one.
#include <array>
#include <bitset>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/math/Bounds.h"
#include "game/characters/Bone.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class Animator;
class BoneComponent;
class Collider;
class Collision;
class RigDismemberingConfig;
class RigDriveConfig;
class Rigidbody;

class RigController final : public CharacterModule {
    TETHER_TYPE(RigController, CharacterModule)

public:
    // Builds the bone map (and the bone components, on a physics rig) on creation.
    void Awake() override;
    // Recomputes Bounds.
    void FixedUpdate() override;

    // The first animation state machine in the rig's subtree.
    Animator* GetAnimator() const { return _animator.Get(); }
    // The hips, or an empty record when the rig has none.
    const Bone& Hips() const { return _hips; }
    // Ground contact: a bone touches something whose contact normal points up.
    bool HasCollision() const { return _hasCollision; }
    // World box around the rig, as of the last physics step.
    const Bounds& GetBounds() const { return _bounds; }
    // Bone components still attached, in the order they were attached.
    const std::vector<BoneComponent*>& ActiveBoneComponents() const { return _activeBoneComponents; }
    int ActiveBonesCount() const { return _activeBonesCount; }
    int InitialBonesCount() const { return _initialBonesCount; }

    // Bones in the map, in humanoid order; broken-off bones have left it.
    const std::vector<HumanBone>& BoneTypes() const { return _boneOrder; }
    // Look-ups of a bone that is not in the rig answer false and leave `out` as it was.
    bool TryGetBone(HumanBone type, const Bone*& out) const;
    bool TryGetBoneComponent(HumanBone type, BoneComponent*& out) const;
    // Appends the bodies of every bone that has one, and every collider of every bone.
    void GetRigidbodies(std::vector<Rigidbody*>& out) const;
    void GetColliders(std::vector<Collider*>& out) const;

    // A bone component broke off, with the force that broke it (infinity for the bones that
    // follow it down its chain).
    CallbackSink<BoneComponent&, float>& BoneBreaked() { return _boneBreaked; }

    // Every bone still in the rig that has a joint takes its break limits from `config`.
    void SetDismemberingConfig(const RigDismemberingConfig& config);
    // Every bone's drives (the mimic-ignore list is not consulted).
    void SetJointDrives(const RigDriveConfig& config);
    // The physics rig's drives and targets follow the animated local rotations of `animationRig`.
    void PhysicsMimic(const RigController& animationRig, const RigDriveConfig& config);
    // Copies the animated local pose onto this rig's bones (physics off).
    void Mimic(const RigController& animationRig);
    // This rig's root takes the physics rig root's world pose.
    void SyncToPhysics(const RigController& physicsRig);

protected:
    void Init() override {}

private:
    void AddBone(const Bone& bone);
    void OnBoneBreaked(BoneComponent& component, float breakForce);
    void OnBoneCollisionStay(BoneComponent& component, const Collision& collision);
    void OnBoneCollisionExit(BoneComponent& component, const Collision& collision);
    bool IsActive(const BoneComponent& component) const;

    std::vector<HumanBone> _physicsMimicingIgnoreList;
    bool _attachBoneComponents = false;

    Ref<Animator> _animator;
    std::array<Bone, kHumanBoneCount> _bones;
    std::vector<HumanBone> _boneOrder;
    std::bitset<kHumanBoneCount> _mimicIgnore;
    std::vector<BoneComponent*> _activeBoneComponents;
    std::array<BoneComponent*, kHumanBoneCount> _boneComponents{};
    int _activeBonesCount = 0;
    int _initialBonesCount = 0;
    Bone _hips;
    bool _hasCollision = false;
    Bounds _bounds;
    CallbackList<BoneComponent&, float> _boneBreaked;

    // Shared by every rig: the subtree scan of a broken bone.
    static std::vector<BoneComponent*> sScratch;
};

}  // namespace tether
