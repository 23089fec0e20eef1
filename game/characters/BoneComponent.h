#pragma once
// Sits on every physics bone: tells its rig about the joint breaking and about contacts, and
// passes damage and ropes on to its character until the bone has broken off.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "game/characters/Bone.h"
#include "game/roles/Damage.h"
#include "game/roles/IRopeAgent.h"

namespace tether {

class Collision;
class DamagableCharacter;
class RigController;

class BoneComponent final : public Component, public IDamagableProvider, public IRopeAgent {
    TETHER_TYPE(BoneComponent, Component)

public:
    // Adds a bone component to the bone's object, for the rig being built.
    static BoneComponent& AttachToBone(RigController& rig, const Bone& bone);

    const tether::Bone& Bone() const { return _bone; }
    // "Breaked" (here and in BoneBreaked) is the description's spelling: keep it.
    bool Breaked() const { return _breaked; }
    RigController* GetRigController() const { return _rigController.Get(); }
    // Found on the rig's object or above it when attached; null for a rig outside an enemy.
    DamagableCharacter* GetDamagableCharacter() const { return _damagableCharacter.Get(); }

    // The character, or null once the bone has broken off: a severed limb passes no damage on.
    IDamagable* GetDamagable() override;

    IRopeAgent* GetRopetAgent() override { return this; }
    // The owner of the damagable character; null for a rig outside an enemy.
    Ref<Character> GetRopeCharacter() const override;
    // Thin rope ends sunk into the bone, no anchor model.
    ConnectionConfig GetConnectionConfig() const override { return ConnectionConfig(false, 0.25f, 0.0f); }
    // A rope end attached to or left this bone: forwarded to the character while the bone is
    // attached.
    void RegisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override;
    void UnregisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override;

    // The bone is off the rig: its own joint broke, or it came off with the bone above it. From
    // now on it passes no damage or ropes on, and the character lets go of the ropes it held.
    void MarkBreaked();

    // The joint broke with this force (or torque).
    CallbackSink<BoneComponent&, float>& BoneBreaked() { return _boneBreaked; }
    CallbackSink<BoneComponent&, const Collision&>& CollisionStay() { return _collisionStay; }
    CallbackSink<BoneComponent&, const Collision&>& CollisionExit() { return _collisionExit; }

    void OnJointBreak(float breakForce) override;
    void OnCollisionStay(const Collision& collision) override { _collisionStay.Invoke(*this, collision); }
    void OnCollisionExit(const Collision& collision) override { _collisionExit.Invoke(*this, collision); }

private:
    tether::Bone _bone;
    bool _breaked = false;
    Ref<RigController> _rigController;
    Ref<DamagableCharacter> _damagableCharacter;
    CallbackList<BoneComponent&, float> _boneBreaked;
    CallbackList<BoneComponent&, const Collision&> _collisionStay;
    CallbackList<BoneComponent&, const Collision&> _collisionExit;
};

}  // namespace tether
