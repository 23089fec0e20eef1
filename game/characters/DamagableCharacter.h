#pragma once
// An enemy's health: takes damage, turns broken-off bones into damage, keeps the ropes tied to
// the enemy's bones, and announces damage and death.
//
// Alive until the first successful damage that leaves health at zero or below; dead for good
// after. Each successful damage opens a 0.2 s window in which damage without the bypass flag
// is refused. Refused damage changes nothing and raises nothing.
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/HumanBone.h"
#include "engine/core/CallbackList.h"
#include "engine/core/EngineLifetime.h"
#include "engine/services/Haptics.h"
#include "game/characters/BoneBreakConfig.h"
#include "game/characters/CharacterModule.h"
#include "game/roles/Damage.h"
#include "game/roles/IRope.h"
#include "mvvm/LocalProperty.h"
#include "tweening/Timer.h"

namespace tether {

class BoneComponent;
struct ConnectedPoint;
class Material;
class MeshRenderer;

class DamagableCharacter final : public CharacterModule, public IDamagable {
    TETHER_TYPE(DamagableCharacter, CharacterModule)

public:
    using RopeCallbackSink = CallbackSink<IRope&, BoneComponent&, const ConnectedPoint&>;

    // Current health; observers get the old and the new value on every change.
    IReadOnlyProperty<float>& Health() { return _health; }
    float CurrentHealth() const { return _health.Value(); }
    // _maxHealth after scaling by the character's size at creation.
    float MaxHealth() const { return _maxHealth; }
    // Health over MaxHealth in [0, 1]; 0 when MaxHealth is 0.
    float HealthNormalized() const;
    bool Dead() const { return _dead; }
    bool HeadShotEnabled() const { return _headShotEnabled; }
    void SetHeadShotEnabled(bool enabled) { _headShotEnabled = enabled; }
    const BoneBreakConfig& HeadBoneBreakConfig() const { return _headBoneForce; }
    // Health removed by one broken bone (set in LateInit).
    float OneBoneHPWeight() const { return _oneBoneHPWeight; }

    DamageResult TakeDamage(const Damage& damage) override;
    // The physics rig's hips body.
    Vector3 GetDamagablePosition() const override;
    IDamagable* GetDamagable() override { return this; }

    // Called by a bone component when a rope end attaches to or leaves that bone. Throws
    // without a bone component.
    void RegisterRope(IRope& rope, BoneComponent* boneComponent, const ConnectedPoint& point);
    void UnregisterRope(IRope& rope, BoneComponent* boneComponent, const ConnectedPoint& point);
    // A bone broke off: its ropes leave the registry, without RopeDisconnected.
    void ForgetRopes(const BoneComponent& bone);
    // A rope is registered on that bone, which the physics rig still holds.
    bool IsRopeConnectedToBone(HumanBone bone) const;
    // Every registered rope, bone by bone, appended to `out`; a rope on two bones is listed twice.
    // A rope destroyed without unregistering is not listed.
    void EnumerateConnectedRopes(std::vector<IRope*>& out) const;

    CallbackSink<const DamageResult&>& Died() { return _died; }
    CallbackSink<const DamageResult&>& Damaged() { return _damaged; }
    CallbackSink<BoneComponent&>& BoneDismembered() { return _boneDismembered; }
    RopeCallbackSink& RopeConnected() { return _ropeConnected; }
    RopeCallbackSink& RopeDisconnected() { return _ropeDisconnected; }
    // Every enemy's death, after its own Died; every enemy's damage and broken-off bone, after
    // its own Damaged and BoneDismembered.
    static CallbackSink<DamagableCharacter&, const DamageResult&>& sDied() { return sDiedList(); }
    static CallbackSink<DamagableCharacter&, const DamageResult&>& sDamaged() { return sDamagedList; }
    static CallbackSink<DamagableCharacter&, BoneComponent&>& sBoneDismembered() { return sBoneDismemberedList; }

    // Creation: scales the maximum health, makes the invulnerability timer and the health.
    void Awake() override;
    void LateInit() override;
    void OnDestroy() override;

protected:
    void Init() override {}

private:
    // Ropes are held weakly: one destroyed without unregistering reads as empty.
    struct BoneRopes {
        BoneComponent* bone;
        std::vector<RopeRef> ropes;
    };

    void Die();
    void OnBoneBreaked(BoneComponent& component, float breakForce);
    BoneRopes* FindRopes(const BoneComponent* bone);
    friend struct ClassWideReset<DamagableCharacter>;
    static CallbackList<DamagableCharacter&, const DamageResult&>& sDiedList();
    static inline CallbackList<DamagableCharacter&, const DamageResult&> sDamagedList;
    static inline CallbackList<DamagableCharacter&, BoneComponent&> sBoneDismemberedList;

    std::vector<HumanBone> _ignoredBones;
    Ref<MeshRenderer> _bodyRenderer;
    float _bonesCountMultiplier = 0.5f;
    float _maxHealth = 100.0f;
    bool _headShotEnabled = true;
    BoneBreakConfig _headBoneForce;
    std::vector<Ref<Material>> _deadMaterials;
    std::string _deathBool = "Dead";
    HapticPreset _deathHaptic = HapticPreset::MediumImpact;

    Timer _invulnerabilityTimer;
    bool _dead = false;
    float _oneBoneHPWeight = 0.0f;
    std::vector<BoneRopes> _connectedRopes;
    LocalProperty<float> _health;
    CallbackList<const DamageResult&> _died;
    CallbackList<const DamageResult&> _damaged;
    CallbackList<BoneComponent&> _boneDismembered;
    CallbackList<IRope&, BoneComponent&, const ConnectedPoint&> _ropeConnected;
    CallbackList<IRope&, BoneComponent&, const ConnectedPoint&> _ropeDisconnected;
};

}  // namespace tether
