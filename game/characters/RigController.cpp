/*
 * Maps humanoid bones to scene objects and keeps that map current while joints break. Awake fills
 * an array indexed by bone and a separate order list that the loops walk; where attachment is on,
 * a bone with a body also gets a component whose callbacks return here. A break takes the bone out
 * of all these records before listeners hear of it, then may carry on down the chain. The drive
 * and pose methods skip emptied entries, so a severed bone gets no further settings.
 */
#include "game/characters/RigController.h"

#include <algorithm>
#include <limits>

#include "core/JointExt.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/RigDismemberingConfig.h"
#include "game/characters/RigDriveConfig.h"

namespace tether {

std::vector<BoneComponent*> RigController::sScratch;

namespace {

// Bones whose colliders include those of the objects below them (a foot below a lower leg).
bool TakesChildColliders(HumanBone type) {
    switch (type) {
        case HumanBone::Head:
        case HumanBone::LeftLowerLeg:
        case HumanBone::RightLowerLeg:
        case HumanBone::LeftLowerArm:
        case HumanBone::RightLowerArm:
            return true;
        default:
            return false;
    }
}

std::size_t Index(HumanBone type) { return static_cast<std::size_t>(type); }

// Writes the same drive to the slerp slot and to both angular axis slots, so the outcome does not
// depend on which of them the joint is set to use.
void SetDrives(ConfigurableJoint& joint, const JointDriveConfig& drive) {
    joint.SetSlerpDrive(drive);
    joint.SetAngularYZDrive(drive);
    joint.SetAngularXDrive(drive);
}

}  // namespace

void RigController::Awake() {
    // Bones that are not valid are dropped, since each value becomes a bit index. PhysicsMimic
    // reads only this set, so later edits to the list have no effect.
    for (HumanBone b : _physicsMimicingIgnoreList)
        if (IsValidHumanBone(b)) _mimicIgnore.set(Index(b));
    _animator = GetGameObject().GetComponentInChildren<Animator>(true);
    if (Animator* animator = _animator.Get()) {
        // Walking the enum upwards is what gives _boneOrder its humanoid order. Bones the animator
        // does not map are skipped and keep an empty entry.
        for (int i = 0; i < kHumanBoneCount; ++i) {
            const auto type = static_cast<HumanBone>(i);
            Transform* t = animator->GetBoneTransform(type);
            if (!t) continue;
            Bone bone(*t, type);
            AddBone(TakesChildColliders(type) ? bone.WithChildColliders() : bone);
        }
    }
    // Counts bone components, not mapped bones: 15 bones of which 12 have bodies give 12, and a
    // rig that attaches no components gives 0.
    _activeBonesCount = _initialBonesCount = static_cast<int>(_activeBoneComponents.size());
    // This is a copy, so clearing the hips entry of the map later leaves it intact for
    // FixedUpdate.
    _hips = _bones[Index(HumanBone::Hips)];
}

void RigController::AddBone(const Bone& bone) {
    const std::size_t i = Index(bone.boneType());
    _bones[i] = bone;
    _boneOrder.push_back(bone.boneType());
    // Such a bone stays in the map and can be posed, but it has no component to report breaks or
    // contacts.
    if (!_attachBoneComponents || !bone.rigidbody()) return;
    BoneComponent& component = BoneComponent::AttachToBone(*this, bone);
    component.BoneBreaked().Subscribe(this, &RigController::OnBoneBreaked);
    component.CollisionStay().Subscribe(this, &RigController::OnBoneCollisionStay);
    component.CollisionExit().Subscribe(this, &RigController::OnBoneCollisionExit);
    _activeBoneComponents.push_back(&component);
    _boneComponents[i] = &component;
}

void RigController::FixedUpdate() {
    // The box starts at the hips and grows by each attached bone that has colliders. Severed bones
    // have left the list, so pieces lying far away do not stretch it.
    Bounds box = _hips.GetBounds();
    for (const BoneComponent* component : _activeBoneComponents) {
        const Bone& bone = component->Bone();
        if (!bone.colliders().empty()) box.Encapsulate(bone.GetBounds());
    }
    _bounds = box;
}

bool RigController::TryGetBone(HumanBone type, const Bone*& out) const {
    // The range check comes first because the value is used as an index. A bone that broke off has
    // an empty entry and answers like one the rig never had.
    if (!IsValidHumanBone(type) || !_bones[Index(type)].Exists()) return false;
    // Points into the map itself, so the record reads as empty once the bone breaks. A caller that
    // needs it longer must copy the Bone.
    out = &_bones[Index(type)];
    return true;
}

bool RigController::TryGetBoneComponent(HumanBone type, BoneComponent*& out) const {
    if (!IsValidHumanBone(type) || !_boneComponents[Index(type)]) return false;
    out = _boneComponents[Index(type)];
    return true;
}

void RigController::GetRigidbodies(std::vector<Rigidbody*>& out) const {
    for (HumanBone type : _boneOrder)
        if (Rigidbody* body = _bones[Index(type)].rigidbody()) out.push_back(body);
}

void RigController::GetColliders(std::vector<Collider*>& out) const {
    for (HumanBone type : _boneOrder)
        for (const Ref<Collider>& c : _bones[Index(type)].colliders())
            if (Collider* collider = c.Get()) out.push_back(collider);
}

bool RigController::IsActive(const BoneComponent& component) const {
    return std::find(_activeBoneComponents.begin(), _activeBoneComponents.end(), &component) !=
           _activeBoneComponents.end();
}

void RigController::OnBoneBreaked(BoneComponent& component, float breakForce) {
    const auto it = std::find(_activeBoneComponents.begin(), _activeBoneComponents.end(), &component);
    // A repeated report for the same component ends here, so the count drops once per bone.
    if (it == _activeBoneComponents.end()) return;
    _activeBoneComponents.erase(it);
    --_activeBonesCount;
    // From here on the severed piece cannot change this rig's ground contact.
    component.BoneBreaked().Unsubscribe(this, &RigController::OnBoneBreaked);
    component.CollisionStay().Unsubscribe(this, &RigController::OnBoneCollisionStay);
    component.CollisionExit().Unsubscribe(this, &RigController::OnBoneCollisionExit);
    const HumanBone type = component.Bone().boneType();
    // The records are cleared before BoneBreaked is raised, so listeners that query the rig
    // already see it without this bone.
    _bones[Index(type)] = Bone();
    _boneComponents[Index(type)] = nullptr;
    _boneOrder.erase(std::remove(_boneOrder.begin(), _boneOrder.end(), type), _boneOrder.end());

    Transform& transform = component.GetTransform();
    // Detaches the piece at its current world pose. Its own children stay under it, which lets the
    // scan below find the bones further down.
    transform.SetParent(nullptr, true);
    _boneBreaked.Invoke(component, breakForce);

    // Down one branch only: the first still-attached bone component below breaks off with it
    // (broken off itself, though its own joint holds it to the severed piece), and so on down
    // its own chain.
    sScratch.clear();
    transform.GetGameObject().GetComponentsInChildren(sScratch, true);
    BoneComponent* next = nullptr;
    for (BoneComponent* c : sScratch)
        if (c != &component && IsActive(*c)) {
            next = c;
            break;
        }
    // The recursive call fills this same shared list, so the choice is kept in next and the list
    // is emptied first.
    sScratch.clear();
    if (next) {
        next->MarkBreaked();
        // Each bone is announced before the one below it. If an upper arm breaks at force 500 and
        // a lower arm and hand follow, listeners get 500, then infinity twice.
        OnBoneBreaked(*next, std::numeric_limits<float>::infinity());
    }
}

void RigController::OnBoneCollisionStay(BoneComponent&, const Collision& collision) {
    // Without this check, GetContact(0) would ask for a contact that does not exist.
    if (collision.GetContactCount() == 0) return;
    // For unit vectors the dot product is the cosine of the angle to up, so the limit is 60
    // degrees: a 45 degree slope gives 0.71 and counts, a 70 degree one gives 0.34 and does not.
    // Only the first contact is looked at.
    if (glm::dot(collision.GetContact(0).normal, kVector3Up) > 0.5f) _hasCollision = true;
}

// One flag serves the whole rig: any attached bone leaving any contact clears it, and the next
// qualifying stay callback sets it again.
void RigController::OnBoneCollisionExit(BoneComponent&, const Collision&) { _hasCollision = false; }

void RigController::SetJointDrives(const RigDriveConfig& config) {
    for (HumanBone type : _boneOrder)
        if (ConfigurableJoint* joint = _bones[Index(type)].joint()) SetDrives(*joint, config.GetConfigForBone(type));
}

void RigController::SetDismemberingConfig(const RigDismemberingConfig& config) {
    for (HumanBone type : _boneOrder)
        if (ConfigurableJoint* joint = _bones[Index(type)].joint()) config.GetConfigForBone(type).Apply(*joint);
}

void RigController::PhysicsMimic(const RigController& animationRig, const RigDriveConfig& config) {
    for (HumanBone type : animationRig._boneOrder) {
        // The order comes from the animation rig, but the ignore set is this rig's own.
        if (_mimicIgnore.test(Index(type))) continue;
        const Bone& physics = _bones[Index(type)];
        ConfigurableJoint* joint = physics.joint();
        // Also covers bones that only the animation rig still has, because their entry here is
        // empty.
        if (!joint) continue;
        const Transform* animated = animationRig._bones[Index(type)].transform();
        if (!animated) continue;
        // Drives are written on every call, so a changed multiplier in the config takes effect at
        // the next one.
        SetDrives(*joint, config.GetConfigForBone(type));
        // A joint's target is measured from the rotation it started with, so the animated rotation
        // is passed together with the bone's initial one.
        JointExt::SetTargetRotationLocal(*joint, animated->GetLocalRotation(), physics.initialRotation());
    }
}

void RigController::Mimic(const RigController& animationRig) {
    for (HumanBone type : animationRig._boneOrder) {
        // Needs no joint and does not consult the ignore set, so ignored bones are posed here too.
        Transform* physics = _bones[Index(type)].transform();
        const Transform* animated = animationRig._bones[Index(type)].transform();
        if (physics && animated)
            physics->SetLocalPositionAndRotation(animated->GetLocalPosition(), animated->GetLocalRotation());
    }
}

void RigController::SyncToPhysics(const RigController& physicsRig) {
    const Transform& root = physicsRig.GetTransform();
    GetTransform().SetPositionAndRotation(root.GetPosition(), root.GetRotation());
}

TETHER_REGISTER(RigController) {
    type.Field("physicsMimicingIgnoreList", &RigController::_physicsMimicingIgnoreList)
        .Field("attachBoneComponents", &RigController::_attachBoneComponents);
}

}  // namespace tether
