#pragma once
// Kills whatever falls into it, whatever its health or invulnerability. Its body turns kinematic
// and its collider a trigger at creation.
#include "engine/core/Component.h"
#include "game/roles/Damage.h"

namespace tether {

class Collider;
class Rigidbody;

class DeathWall final : public Component, public IDamagable {
    TETHER_TYPE(DeathWall, Component)

public:
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override;
    DamageResult TakeDamage(const Damage& damage) override { return DamageResult::Fail(damage); }

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<Rigidbody> _rigidbody;
    Ref<Collider> _collider;
};

}  // namespace tether
