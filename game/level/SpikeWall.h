#pragma once
// Pins its victims: whoever its damage dealer hurts is pulled toward the wall's plane by every
// one of its rigid bodies, every physics step, for the rest of the level.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

class DamageDealer;
class IDamagable;
struct DamageResult;

class SpikeWall final : public Component {
    TETHER_TYPE(SpikeWall, Component)

public:
    // Follows `dealer`'s hits from now on instead of the authored dealer's.
    void SetDamageDealer(DamageDealer* dealer);
    // A point on the wall and, as its forward axis, the wall's normal.
    void SetNormalPlane(Transform* plane) { _normalPlane = plane; }
    void SetAttractForce(float force) { _attractForce = force; }
    // The victims hurt so far, in the order of their first hit.
    std::vector<IDamagable*> Pinned() const;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    struct Victim {
        IDamagable* damagable;
        Ref<Component> owner;
    };

    void Follow(DamageDealer* dealer);
    void OnDamageDealt(const DamageResult& result);

    Ref<DamageDealer> _damageDealer;
    Ref<Transform> _normalPlane;
    float _attractForce = 100.0f;
    ForceMode _forceMode = ForceMode::Force;
    std::vector<Rigidbody*> _rigidbodiesCache;
    // Never emptied; a destroyed victim's entry reads as gone.
    std::vector<Victim> _damagables;
    ScopedSubscription _subscription;  // on the dealer followed
};

}  // namespace tether
