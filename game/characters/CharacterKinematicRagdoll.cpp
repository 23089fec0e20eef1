/*
 * Moves an enemy by pushing one upright rigidbody until the ragdoll's physics takes over. Init
 * gathers the animator, body and damage callbacks, and LateInit makes the first switch into the
 * kinematic state, so Init has to come first. SetKinematicEnabled is where the clip, ragdoll
 * physics, gravity, constraints and collider change together. FixedUpdate acts only while the
 * ragdoll's physics is off and the moving flag is set.
 */
#include "game/characters/CharacterKinematicRagdoll.h"

#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationHash.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"

namespace tether {
namespace {

constexpr RigidbodyConstraints kUpright = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;

// Adds or clears just the X and Z rotation freezes and keeps the other constraint bits as
// authored. Turning about Y stays possible, which the walk needs for its heading.
RigidbodyConstraints WithUpright(RigidbodyConstraints constraints, bool upright) {
    const auto bits = static_cast<std::uint32_t>(constraints);
    const auto upBits = static_cast<std::uint32_t>(kUpright);
    return RigidbodyConstraints(upright ? bits | upBits : bits & ~upBits);
}

}  // namespace

void CharacterKinematicRagdoll::Init() {
    _isMovingHash = AnimationHash(_isMovingBool);
    _speedHash = AnimationHash(_speedFloat);
    ActiveRagdoll* ragdoll = Ragdoll();
    RigController* animationRig = ragdoll ? ragdoll->AnimationRig() : nullptr;
    _animator = animationRig ? animationRig->GetAnimator() : nullptr;
    if (Animator* animator = _animator.Get()) {
        // The clip swap goes through an override controller of this walker's own, which OnDestroy
        // must remove and destroy.
        _overrideController = &AnimatorOverrideController::Create(animator->GetController());
        animator->SetOverrideController(_overrideController.Get());
    } else {
        Log::Error("CharacterKinematicRagdoll needs the ragdoll's animation rig with an Animator", this);
    }
    // The walking collider stands inside the rigs: it must not push against their bones.
    if (Collider* collider = _kinematicCollider.Get()) {
        std::vector<Collider*> rigColliders;
        if (animationRig) animationRig->GetColliders(rigColliders);
        if (RigController* physicsRig = ragdoll ? ragdoll->PhysicsRig() : nullptr) physicsRig->GetColliders(rigColliders);
        for (Collider* bone : rigColliders) Physics::IgnoreCollision(*collider, *bone);
    }
    _rigidbody = GetGameObject().GetComponent<Rigidbody>();
    if (!_rigidbody) Log::Error("CharacterKinematicRagdoll needs a Rigidbody on its own object", this);
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    if (DamagableCharacter* character = _damagableCharacter.Get()) {
        // Damaged is raised only for damage that was applied: a refused hit keeps the walk.
        _damaged = character->Damaged().SubscribeScoped([this](const DamageResult&) { TurnToPhysics(); });
        // A rope alone ends the walk, even when it does no damage.
        _ropeConnected = character->RopeConnected().SubscribeScoped(
            [this](IRope&, BoneComponent&, const ConnectedPoint&) { TurnToPhysics(); });
    }
}

void CharacterKinematicRagdoll::LateInit() {
    // _kinematicActive starts false, so this call passes the guard in SetKinematicEnabled and
    // applies the whole kinematic setup. Starting the flag at true would skip it.
    SetKinematicEnabled(true);
    SetMoving(false);
}

void CharacterKinematicRagdoll::OnDestroy() {
    // The callbacks go first, so a late hit cannot switch modes while the rest is taken down.
    _damaged.Reset();
    _ropeConnected.Reset();
    // The override controller is this walker's own: it goes with it.
    if (AnimatorOverrideController* overrides = _overrideController.Get()) {
        // Detached only if it is still the one in use: a controller set by someone else stays.
        // This comes before Destroy so the animator is not left holding a destroyed object.
        if (Animator* animator = _animator.Get())
            if (animator->GetOverrideController() == overrides) animator->SetOverrideController(nullptr);
        Destroy(overrides);
    }
}

// Both callbacks end here, and the guard makes each hit after the first cost nothing. The flag is
// written before the other changes, so a nested call with the same value also stops at the guard.
void CharacterKinematicRagdoll::SetKinematicEnabled(bool enabled) {
    if (_kinematicActive == enabled) return;
    _kinematicActive = enabled;
    PlayWalkingClip(enabled ? _kinematicWalking : _physicsWalkingClip);
    if (ActiveRagdoll* ragdoll = Ragdoll()) ragdoll->SetPhysicsEnabled(!enabled);
    if (Rigidbody* body = _rigidbody.Get()) {
        body->SetUseGravity(enabled);
        // In physics mode the freezes are lifted, so the root body may tip over.
        body->SetConstraints(WithUpright(body->GetConstraints(), enabled));
    }
    if (Collider* collider = _kinematicCollider.Get()) collider->SetEnabled(enabled);
}

void CharacterKinematicRagdoll::PlayWalkingClip(const Clip& clip) {
    // The walk state plays the physics walking clip; the chosen clip stands in its place.
    if (AnimatorOverrideController* overrides = _overrideController.Get()) {
        AnimationClip* original = _physicsWalkingClip.clip.Get();
        AnimationClip* chosen = clip.clip.Get();
        // The key is the physics clip in both modes. When that clip is itself the choice, null is
        // passed instead of mapping it to itself.
        overrides->SetOverride(original, chosen == original ? nullptr : chosen);
    }
    if (Animator* animator = _animator.Get()) animator->SetFloat(_speedHash, clip.speed);
}

void CharacterKinematicRagdoll::SetMoving(bool moving) {
    if (Animator* animator = _animator.Get()) animator->SetBool(_isMovingHash, moving);
    _isMoving = moving;
}

// The ragdoll's own physics state is tested here, not _kinematicActive, so the push also stops if
// something else turns that physics on.
void CharacterKinematicRagdoll::FixedUpdate() {
    const ActiveRagdoll* ragdoll = Ragdoll();
    Rigidbody* body = _rigidbody.Get();
    if (!ragdoll || !body || ragdoll->PhysicsEnabled() || !_isMoving) return;

    // Read before MoveRotation, so this step pushes along the way the body faces now, not along
    // the new heading.
    const Vector3 forward = body->GetRotation() * kVector3Forward;
    const Quaternion heading = ragdoll->TargetRotation();
    const float length = glm::length(heading);
    // The heading is brought to unit length before use. A quaternion of almost zero length cannot
    // be divided by its length, so it becomes the identity.
    body->MoveRotation(length < std::numeric_limits<float>::min() ? kQuaternionIdentity : heading / length);
    // With the default speed of 20 and a step of 0.02 s, this adds 0.4 m/s per step under
    // VelocityChange.
    body->AddForce(forward * _kinematicSpeed * Time::FixedDeltaTime(), _kinematicForceMode);

    // The clamp is on the walking speed: falling keeps its own pace.
    Vector3 velocity = body->GetVelocity();
    // The measured length includes the vertical part, which is put back after scaling. With a
    // limit of 5, (8, 0, 0) becomes (5, 0, 0), and (6, -8, 0), of length 10, is halved and ends as
    // (3, -8, 0).
    const float speed = glm::length(velocity);
    if (speed > _maxKinematicMagnitude) {
        const float vertical = velocity.y;
        velocity *= _maxKinematicMagnitude / speed;
        velocity.y = vertical;
        body->SetVelocity(velocity);
    }
}

TETHER_REGISTER_NAMED(CharacterKinematicRagdoll::Clip, "CharacterKinematicRagdoll.Clip") {
    type.Field("speed", &CharacterKinematicRagdoll::Clip::speed).Field("clip", &CharacterKinematicRagdoll::Clip::clip);
}

TETHER_REGISTER(CharacterKinematicRagdoll) {
    type.Field("isMovingBool", &CharacterKinematicRagdoll::_isMovingBool)
        .Field("speedFloat", &CharacterKinematicRagdoll::_speedFloat)
        .Field("kinematicSpeed", &CharacterKinematicRagdoll::_kinematicSpeed)
        .Field("kinematicForceMode", &CharacterKinematicRagdoll::_kinematicForceMode)
        .Field("maxKinematicMagnitude", &CharacterKinematicRagdoll::_maxKinematicMagnitude)
        .Field("kinematicWalking", &CharacterKinematicRagdoll::_kinematicWalking)
        .Field("physicsWalkingClip", &CharacterKinematicRagdoll::_physicsWalkingClip)
        .Field("kinematicCollider", &CharacterKinematicRagdoll::_kinematicCollider);
}

}  // namespace tether
