/*
 * Turns closeness to a target into animated swings, and swings into kills. Init takes the Animator
 * from the animation rig and the weapon mounting points from the physics rig, so both must be
 * there before it runs. Update only sets animator parameters; the damage comes later, when the
 * clip's event travels through AnimationEventsReceiver to OnAttack. Both ends ask
 * TargetWithinRadius, and the two Hand records hold what each hand carries.
 */
#include "game/characters/CharacterCombat.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationEventReceivers.h"
#include "engine/animation/AnimationHash.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Bone.h"
#include "game/characters/CharacterFollower.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/roles/Damage.h"
#include "game/roles/WeaponHolder.h"

namespace tether {

void CharacterCombat::Init() {
    RigController* animationRig = Ragdoll() ? Ragdoll()->AnimationRig() : nullptr;
    _animator = animationRig ? animationRig->GetAnimator() : nullptr;
    if (Animator* animator = _animator.Get()) {
        auto& receiver = animator->GetGameObject().AddComponent<AnimationEventsReceiver>();
        _attackEvent = receiver.Attack().SubscribeScoped(this, &CharacterCombat::OnAttack);
    } else {
        // Not fatal: weapons are still spawned below, but Attack does nothing and no receiver
        // passes a hit on.
        Log::Error("CharacterCombat needs the ragdoll's animation rig with an Animator", this);
    }
    // Hashed once because Attack needs both on each swing; a parameter name changed after Init has
    // no effect.
    _attackHash = AnimationHash(_attackTrigger);
    _leftArmHash = AnimationHash(_leftArmBool);
    _follower = Owner()->Modules().Get<CharacterFollower>();
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();

    _leftHand = Hand{_leftHandConfig, HandType::Left, MountingPoint(HumanBone::LeftHand), nullptr};
    _rightHand = Hand{_rightHandConfig, HandType::Right, MountingPoint(HumanBone::RightHand), nullptr};
    // Runs after both hands are filled in, since SpawnWeapon reads the mounting point from the
    // Hand.
    for (Hand* hand : EnumerateHands())
        if (hand->config.defaultWeapon)
            if (const Template* weapon = hand->config.defaultWeapon.value.Get()) SpawnWeapon(*weapon, *hand);
}

// Null when the physics rig, the bone or the bone's transform is missing. A WeaponHolder found
// from the bone wins over the bone itself, so a grip can be placed apart from the joint.
Transform* CharacterCombat::MountingPoint(HumanBone bone) const {
    const RigController* physicsRig = Ragdoll() ? Ragdoll()->PhysicsRig() : nullptr;
    const Bone* found = nullptr;
    if (!physicsRig || !physicsRig->TryGetBone(bone, found) || !found->transform()) return nullptr;
    Transform* boneTransform = found->transform();
    if (const WeaponHolder* holder = boneTransform->GetGameObject().GetComponentInChildren<WeaponHolder>(true))
        return &holder->GetTransform();
    return boneTransform;
}

CharacterCombat::Hand& CharacterCombat::TypeToHand(HandType type) {
    switch (type) {
        case HandType::Left: return _leftHand;
        case HandType::Right: return _rightHand;
    }
    // Reached by a number cast to the enum from outside its range: 2 gives "type: 2 is neither
    // Left nor Right".
    throw std::out_of_range("type: " + std::to_string(static_cast<int>(type)) + " is neither Left nor Right");
}

// Does not destroy a weapon the hand already holds, only replaces the reference to it, so swapping
// weapons needs RemoveWeapon first.
void CharacterCombat::SpawnWeapon(const Template& weaponTemplate, Hand& hand) {
    Transform* mountingPoint = hand.weaponMountingPoint.Get();
    if (!mountingPoint) {
        Log::Error("CharacterCombat: the hand has no mounting point for its weapon", this);
        return;
    }
    GameObject* weapon = Instantiate(weaponTemplate, mountingPoint);
    hand.weapon = weapon;
    if (!weapon) return;
    Transform& transform = weapon->GetTransform();
    // Overrides whatever placement the template's root carries, so the weapon sits exactly on the
    // mounting point.
    transform.SetLocalRotation(kQuaternionIdentity);
    transform.SetLocalScale(kVector3One);
    transform.SetLocalPosition(kVector3Zero);
    IgnoreOwnColliders(*weapon);
}

void CharacterCombat::IgnoreOwnColliders(const GameObject& weapon) {
    // A blade in the hand must not cut its own body: it touches only the rest of the world.
    std::vector<Collider*> weaponColliders, bodyColliders;
    weapon.GetComponentsInChildren(weaponColliders, true);
    if (weaponColliders.empty()) return;
    Owner()->GetGameObject().GetComponentsInChildren(bodyColliders, true);
    // Collisions are ignored pair by pair, once per spawn, so a collider added to either side
    // later is not covered. The weapon already hangs on the character, so its own colliders can
    // turn up in the body list; the test skips pairing one with itself.
    for (Collider* own : weaponColliders)
        for (Collider* body : bodyColliders)
            if (body != own) Physics::IgnoreCollision(*own, *body);
}

void CharacterCombat::RemoveWeapon(Hand& hand) {
    Destroy(hand.weapon.Get());
    // From here Update sees a bare hand, which swings only with attackWithoutWeapon.
    hand.weapon = nullptr;
}

// The limit is inclusive: with a radius of 0.5, a distance of 0.5 counts and 0.51 does not. A true
// result also means the follower exists, which OnAttack relies on when it asks for the target.
bool CharacterCombat::TargetWithinRadius() const {
    const CharacterFollower* follower = _follower.Get();
    return _attackCloseToTarget && follower && follower->DistanceToTarget() <= _attackRadius;
}

void CharacterCombat::Update() {
    if (!TargetWithinRadius()) return;
    for (Hand* hand : EnumerateHands())
        if (hand->weapon || hand->config.attackWithoutWeapon) Attack(hand->handType);
}

void CharacterCombat::Attack(HandType type) {
    Animator* animator = _animator.Get();
    if (!animator) return;
    // The bool chooses the arm and the trigger starts the swing, so the bool is set first.
    animator->SetBool(_leftArmHash, type == HandType::Left);
    animator->SetTrigger(_attackHash);
}

void CharacterCombat::OnAttack() {
    DamagableCharacter* self = _damagableCharacter.Get();
    // Checked again at the hit, because during the swing the target may have moved away or this
    // enemy may have died. The character is also needed as the source of the damage.
    if (!self || self->Dead() || !TargetWithinRadius()) return;
    const Transform* target = _follower->Target();
    // Gathered first: a victim's death may change what the target's object holds.
    _providersScratch.clear();
    target->GetGameObject().GetComponents(_providersScratch);
    _victimsScratch.clear();
    // A provider may answer null, as a broken-off bone does, and is then left out.
    for (IDamagableProvider* provider : _providersScratch)
        if (IDamagable* damagable = provider->GetDamagable()) _victimsScratch.push_back(damagable);
    for (IDamagable* victim : _victimsScratch) victim->TakeDamage(Damage::Infinity(*self));
    // The vectors are members to reuse their storage; emptying them keeps no raw pointers to
    // victims between hits.
    _providersScratch.clear();
    _victimsScratch.clear();
}

TETHER_REGISTER_NAMED(CharacterCombat::HandConfig, "CharacterCombat.HandConfig") {
    type.Field("defaultWeapon", &CharacterCombat::HandConfig::defaultWeapon)
        .Field("attackWithoutWeapon", &CharacterCombat::HandConfig::attackWithoutWeapon);
}

TETHER_REGISTER_NAMED(CharacterCombat::AnimationEventsReceiver, "CharacterCombat.AnimationEventsReceiver") {
    // Bound by name: the event in the attack clips has to be spelled the same as this string.
    AnimationEventReceivers::Bind(type, "OnAttack", &CharacterCombat::AnimationEventsReceiver::OnAttack);
}

TETHER_REGISTER(CharacterCombat) {
    type.Field("leftHandConfig", &CharacterCombat::_leftHandConfig)
        .Field("rightHandConfig", &CharacterCombat::_rightHandConfig)
        .Field("attackTrigger", &CharacterCombat::_attackTrigger)
        .Field("leftArmBool", &CharacterCombat::_leftArmBool)
        .Field("attackCloseToTarget", &CharacterCombat::_attackCloseToTarget)
        .Field("attackRadius", &CharacterCombat::_attackRadius);
}

}  // namespace tether
