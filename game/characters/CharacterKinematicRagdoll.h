#pragma once
// An enemy's walk toward its target while nothing has touched it yet. The ragdoll's physics is
// off: the character's root body, upright and on its own collider, is pushed forward every
// physics step and turned to the ragdoll's heading, and the kinematic bones copy the walking
// animation. The first successful damage or the first rope on a bone hands the body to the
// physics rig for good.
//
// Starts kinematic and still after LateInit; walks between its section's actor activation and
// deactivation.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterModule.h"
#include "game/roles/ILevelActor.h"

namespace tether {

class AnimationClip;
class Animator;
class AnimatorOverrideController;
class BoneComponent;
class Collider;
class DamagableCharacter;
class IRope;
struct ConnectedPoint;
struct DamageResult;

class CharacterKinematicRagdoll final : public CharacterModule, public ILevelActor {
    TETHER_TYPE(CharacterKinematicRagdoll, CharacterModule)

public:
    // A walking clip and the playback speed it is authored for.
    struct Clip {
        TETHER_VALUE_TYPE(Clip)
        float speed = 1.0f;
        Ref<AnimationClip> clip;
    };

    // True: the root body walks and the physics rig copies the animation. False: the full
    // ragdoll. Writing the value it already has does nothing.
    bool KinematicEnabled() const { return _kinematicActive; }
    void SetKinematicEnabled(bool enabled);
    bool IsMoving() const { return _isMoving; }

    // Walks from its section's activation to its clear; entering and leaving do nothing.
    void OnSectionEnter(LevelSection&) override {}
    void OnSectionExit(LevelSection&) override {}
    void OnActorActivated() override { SetMoving(true); }
    void OnActorDeactivated() override { SetMoving(false); }

    void LateInit() override;
    void OnDestroy() override;
    // The push and its clamp, while the ragdoll's physics is off and the enemy walks.
    void FixedUpdate() override;

protected:
    void Init() override;

private:
    void PlayWalkingClip(const Clip& clip);
    void SetMoving(bool moving);
    void TurnToPhysics() { SetKinematicEnabled(false); }

    std::string _isMovingBool = "IsMoving";
    std::string _speedFloat = "Speed";
    float _kinematicSpeed = 20.0f;
    ForceMode _kinematicForceMode = ForceMode::VelocityChange;
    float _maxKinematicMagnitude = 5.0f;
    Clip _kinematicWalking;
    Clip _physicsWalkingClip;
    Ref<Collider> _kinematicCollider;

    int _isMovingHash = 0;
    int _speedHash = 0;
    bool _isMoving = false;
    bool _kinematicActive = false;
    Ref<Rigidbody> _rigidbody;
    Ref<DamagableCharacter> _damagableCharacter;
    Ref<AnimatorOverrideController> _overrideController;
    Ref<Animator> _animator;
    ScopedSubscription _damaged;
    ScopedSubscription _ropeConnected;
};

}  // namespace tether
