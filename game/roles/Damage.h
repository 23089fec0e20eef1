#pragma once
// The damage model shared by hazards, the player and enemies: what one hit carries, what came of
// it, and the two roles of damage-taking objects.
#include <functional>
#include <limits>

#include "engine/math/Math.h"

namespace tether {

class IDamagable;

// One hit. Positive amounts hurt, negative ones heal, +infinity kills anything.
struct Damage {
    float amount = 0.0f;
    // When set the victim's invulnerability window after its last hit is ignored. "baypass" and
    // "victum" below are the description's spellings: keep them.
    bool baypassInvulnerabilityDelay = false;
    // World point where the damage was applied.
    Vector3 position{0.0f};
    // Whatever dealt it; may be empty.
    IDamagable* dealer = nullptr;

    // A lethal hit from `dealer`, applied at the dealer's position.
    static Damage Infinity(IDamagable& dealer);
    // A lethal hit from nobody, at the origin.
    static Damage Infinity();
    static const Damage Zero;
};

struct DamageResult {
    using Callback = std::function<void(const DamageResult&)>;

    bool successful = false;
    Damage damage;
    // This damage brought the victim's health to zero or below.
    bool causeOfDeath = false;
    // The victim; empty on failure.
    IDamagable* victum = nullptr;

    static DamageResult Success(const Damage& damage, bool causeOfDeath, IDamagable& victum) {
        return {true, damage, causeOfDeath, &victum};
    }
    static DamageResult Fail(const Damage& damage) { return {false, damage, false, nullptr}; }

    explicit operator bool() const { return successful; }
};

// Carried by colliders of damage-taking things: code that touches a collider asks the provider,
// never the collider's own object.
class IDamagableProvider {
public:
    // The damagable behind this object, or null.
    virtual IDamagable* GetDamagable() = 0;

protected:
    ~IDamagableProvider() = default;
};

// "Damagable" is the description's spelling, in every name built on it: keep it.
class IDamagable : public IDamagableProvider {
public:
    // World position others aim at.
    virtual Vector3 GetDamagablePosition() const = 0;
    virtual DamageResult TakeDamage(const Damage& damage) = 0;

protected:
    ~IDamagable() = default;
};

inline Damage Damage::Infinity(IDamagable& dealer) {
    return {std::numeric_limits<float>::infinity(), true, dealer.GetDamagablePosition(), &dealer};
}
inline Damage Damage::Infinity() { return {std::numeric_limits<float>::infinity(), true, Vector3(0.0f), nullptr}; }
inline const Damage Damage::Zero{0.0f, true, Vector3(0.0f), nullptr};

}  // namespace tether
