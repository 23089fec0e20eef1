#pragma once
// Hurts whatever touches it: saws, spike walls and other blades.
//
// Contacts (collisions, or triggers with _useTrigger) keep a map of victims and where they
// touched. Every frame, once _damageInterval of game time has passed since the last pass that
// hurt anyone, each victim is dealt _damage. A pass in which every victim refuses (invulnerable,
// dead) does not count, so the dealer retries the next frame.
#include <limits>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLifetime.h"
#include "game/roles/Damage.h"

namespace tether {

class Collider;
class GameObject;

class DamageDealer final : public Component, public IDamagable {
    TETHER_TYPE(DamageDealer, Component)

public:
    // The victims in contact, in the order they first touched.
    std::vector<IDamagable*> CurrentDamagables() const;
    // Successful results of the last damage pass.
    const std::vector<DamageResult>& GetLastDamageResults() const { return _lastDamageEntries; }
    // Raised for each successful hit, then the class-wide sDamagedDealt for any dealer's hit.
    CallbackSink<const DamageResult&>& DamagedDealt() { return _damagedDealt; }
    static CallbackSink<DamageDealer&, const DamageResult&>& sDamagedDealt() { return sDamagedDealtList; }

    float DamageAmount() const { return _damage; }
    void SetDamageAmount(float damage) { _damage = damage; }
    float DamageInterval() const { return _damageInterval; }
    void SetDamageInterval(float seconds);
    bool UseTrigger() const { return _useTrigger; }
    void SetUseTrigger(bool useTrigger) { _useTrigger = useTrigger; }

    // A dealer is never hurt itself.
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override;
    DamageResult TakeDamage(const Damage& damage) override { return DamageResult::Fail(damage); }

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // A victim and the component it is (every damagable is one): a victim destroyed while in
    // contact reads as gone instead of leaving a dangling entry.
    struct Contact {
        IDamagable* damagable;
        Ref<Component> owner;
        Vector3 position;
    };

    static IDamagable* FindDamagable(const GameObject& object);
    void Enter(const GameObject& object, const Vector3* point);
    void Leave(const GameObject& object);
    void ForgetDestroyed();

    float _damageInterval = 0.2f;
    float _damage = 100.0f;
    bool _useTrigger = false;
    std::vector<Contact> _damagablesContactPosition;
    std::vector<Contact> _passVictims;  // the copy a damage pass walks
    double _lastDamageTime = std::numeric_limits<float>::lowest();
    std::vector<DamageResult> _lastDamageEntries;
    CallbackList<const DamageResult&> _damagedDealt;

    friend struct ClassWideReset<DamageDealer>;
    static inline CallbackList<DamageDealer&, const DamageResult&> sDamagedDealtList;
};

}  // namespace tether
