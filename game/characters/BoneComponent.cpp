/*
 * Links one physics bone to the character that owns its rig. AttachToBone fills the references
 * once; afterwards damage and rope calls go through to the DamagableCharacter until MarkBreaked
 * sets _breaked, which nothing here clears again.
 */
#include "game/characters/BoneComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"

namespace tether {

BoneComponent& BoneComponent::AttachToBone(RigController& rig, const tether::Bone& bone) {
    // Needs a bone whose transform still exists.
    BoneComponent& component = bone.transform()->GetGameObject().AddComponent<BoneComponent>();
    component._bone = bone;
    component._rigController = &rig;
    component._damagableCharacter = rig.GetGameObject().GetComponentInParent<DamagableCharacter>(true);
    return component;
}

IDamagable* BoneComponent::GetDamagable() {
    if (_breaked) return nullptr;
    return _damagableCharacter.Get();
}

// Does not look at _breaked: a severed limb still names the character it came from.
Ref<Character> BoneComponent::GetRopeCharacter() const {
    const DamagableCharacter* character = _damagableCharacter.Get();
    return character ? character->Owner() : nullptr;
}

void BoneComponent::RegisterRope(IRope& rope, const Connection&, const ConnectedPoint& point) {
    if (_breaked) return;
    if (DamagableCharacter* character = _damagableCharacter.Get()) character->RegisterRope(rope, this, point);
}

// A broken bone has nothing to forward here, because MarkBreaked already made the character forget
// its ropes.
void BoneComponent::UnregisterRope(IRope& rope, const Connection&, const ConnectedPoint& point) {
    if (_breaked) return;
    if (DamagableCharacter* character = _damagableCharacter.Get()) character->UnregisterRope(rope, this, point);
}

void BoneComponent::MarkBreaked() {
    _breaked = true;
    // Not left to the rig, which reports a bone once: a bone already off may break again.
    if (DamagableCharacter* character = _damagableCharacter.Get()) character->ForgetRopes(*this);
}

void BoneComponent::OnJointBreak(float breakForce) {
    // Marked first, so listeners already see Breaked() true and get no damagable from the bone.
    MarkBreaked();
    _boneBreaked.Invoke(*this, breakForce);
}

TETHER_REGISTER(BoneComponent) {}

}  // namespace tether
