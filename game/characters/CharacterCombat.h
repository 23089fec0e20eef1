#pragma once
// An enemy's close-range attack. While its target is within the attack radius it swings every
// hand that may strike (left, then right); the swing's animation event is the hit, which kills
// the target's damagables unless the enemy is dead by then. Weapons hang under the hands'
// mounting points on the physics rig and fall with the hands.
#include <array>
#include <vector>
#include <string>

#include "core/Optional.h"
#include "engine/animation/HumanBone.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class Animator;
class CharacterFollower;
class DamagableCharacter;
class GameObject;
class IDamagable;
class IDamagableProvider;
class Template;
class Transform;

class CharacterCombat final : public CharacterModule {
    TETHER_TYPE(CharacterCombat, CharacterModule)

public:
    enum class HandType { Left = 0, Right = 1 };

    struct HandConfig {
        TETHER_VALUE_TYPE(HandConfig)
        // Spawned into the hand when the modules start.
        Optional<Ref<Template>> defaultWeapon;
        // A bare hand strikes too.
        bool attackWithoutWeapon = false;
    };

    struct Hand {
        HandConfig config;
        HandType handType = HandType::Left;
        // The hand's WeaponHolder, or the hand bone itself; null when the physics rig has no
        // such hand.
        Ref<Transform> weaponMountingPoint;
        Ref<GameObject> weapon;
    };

    // On the animation rig's animated object: the attack clips' "OnAttack" event calls
    // OnAttack, which raises Attack.
    class AnimationEventsReceiver final : public Component {
        TETHER_TYPE(AnimationEventsReceiver, Component)

    public:
        CallbackSink<>& Attack() { return _attack; }
        void OnAttack() { _attack.Invoke(); }

    private:
        CallbackList<> _attack;
    };

    Hand& LeftHand() { return _leftHand; }
    Hand& RightHand() { return _rightHand; }
    // Left, then right.
    std::array<Hand*, 2> EnumerateHands() { return {&_leftHand, &_rightHand}; }
    // Throws std::out_of_range naming "type" for a value other than Left or Right.
    Hand& TypeToHand(HandType type);

    // A new copy of `weaponTemplate` under the hand's mounting point, at its local origin with
    // identity rotation and unit scale; the hand holds it from now on, and its colliders ignore
    // the enemy's own. A hand without a mounting point gets none (logged).
    void SpawnWeapon(const Template& weaponTemplate, Hand& hand);
    // Destroys the hand's weapon, if any.
    void RemoveWeapon(Hand& hand);
    // Starts the swing of one arm on the animation rig.
    void Attack(HandType type);
    // The hit moment of a swing: kills the target's damagables while it is within the radius
    // and this enemy lives.
    void OnAttack();

    // Swings while the target is within the radius (only with attackCloseToTarget).
    void Update() override;

protected:
    void Init() override;

private:
    bool TargetWithinRadius() const;
    Transform* MountingPoint(HumanBone bone) const;
    void IgnoreOwnColliders(const GameObject& weapon);

    HandConfig _leftHandConfig;
    HandConfig _rightHandConfig;
    std::string _attackTrigger = "Attack";
    std::string _leftArmBool = "LeftArm";
    bool _attackCloseToTarget = false;
    float _attackRadius = 0.5f;

    int _attackHash = 0;
    int _leftArmHash = 0;
    Hand _leftHand;
    Hand _rightHand;
    Ref<Animator> _animator;
    Ref<CharacterFollower> _follower;
    Ref<DamagableCharacter> _damagableCharacter;
    ScopedSubscription _attackEvent;
    std::vector<IDamagableProvider*> _providersScratch;
    std::vector<IDamagable*> _victimsScratch;
};

}  // namespace tether
