#pragma once
// The player's character module: the one registered level player, its death and its part in
// section play and transitions. The player has no health: the first hit by an enemy kills it;
// hazards and everything else never hurt it.
#include "engine/core/CallbackList.h"
#include "game/characters/CharacterModule.h"
#include "game/roles/Damage.h"
#include "game/roles/ILevelActor.h"
#include "game/roles/ILevelPlayer.h"
#include "game/roles/ISectionTransition.h"

namespace tether {

class PlayerWeaponController;

class Player final : public CharacterModule, public ILevelActor, public ILevelPlayer, public IDamagable {
    TETHER_TYPE(Player, CharacterModule)

public:
    // The live player, or null.
    static Player* Instance() { return dynamic_cast<Player*>(ILevelPlayer::Instance()); }
    // Raised when the player dies (the level fails); after this player's own Died.
    static CallbackSink<>& sDied() { return ILevelPlayer::sDied(); }
    CallbackSink<>& Died() { return _died; }

    bool Dead() const { return _dead; }
    // The hit that killed the player; meaningful once Dead().
    const DamageResult& DeathDamageResult() const { return _deathDamageResult; }
    // The dealer of the killing hit while it still exists; null while alive.
    IDamagable* Killer() const;
    PlayerWeaponController* WeaponController() const { return _weaponController.Get(); }

    // IDamagableProvider, IDamagable.
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override { return GetTransform().GetPosition(); }
    DamageResult TakeDamage(const Damage& damage) override;

    // ILevelPlayer: the character's own transform is what stands at the stand points.
    Transform& PlayerTransform() override;

    // ILevelActor: only activation matters, it allows shooting.
    void OnSectionEnter(LevelSection&) override {}
    void OnSectionExit(LevelSection&) override {}
    void OnActorActivated() override;
    void OnActorDeactivated() override;

    // ILevelPlayer: a section transition carries the player along `path`. A path must hold both
    // a jump start and a jump ending: throws std::logic_error otherwise. Starting cuts the
    // half-tied rope; the jump start cuts every rope and the jump pose follows the jump events.
    void OnTransitionStarted(TransitionPath& path) override;
    void OnTransitionUpdate(float /*timeAtPath*/) {}
    void OnTransitionEnded() {}

    // Throws std::logic_error when another live player exists.
    void Awake() override;

protected:
    void Init() override;

private:
    void SetCanShoot(bool canShoot);
    void OnTransitionEvent(const TimeEventDefinition& event);

    Ref<PlayerWeaponController> _weaponController;
    bool _dead = false;
    DamageResult _deathDamageResult;
    // Tracks the killer's life: the death result keeps a plain pointer to it.
    Ref<Component> _killer;
    CallbackList<> _died;
    ScopedSubscription _transitionEvents;
};

}  // namespace tether
