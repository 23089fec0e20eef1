/*
 * Gathers the victims its damage dealer reports and, each physics step, pushes their rigid bodies
 * toward a plane. Hits reach the victim list through one subscription, replaced when the dealer
 * changes and dropped on destruction; victims already gathered stay. FixedUpdate rebuilds the
 * plane from its transform every step, so a moving wall keeps pulling toward where it is now.
 */
#include "game/level/SpikeWall.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/reflect/Serializer.h"
#include "game/level/DamageDealer.h"

namespace tether {

void SpikeWall::Awake() { Follow(_damageDealer.Get()); }

void SpikeWall::SetDamageDealer(DamageDealer* dealer) {
    _damageDealer = dealer;
    Follow(dealer);
}

// Assigning replaces the held subscription, so at most one dealer is followed; null leaves none.
void SpikeWall::Follow(DamageDealer* dealer) {
    _subscription = dealer ? dealer->DamagedDealt().SubscribeScoped([this](const DamageResult& r) { OnDamageDealt(r); })
                           : ScopedSubscription();
}

void SpikeWall::OnDestroy() { Follow(nullptr); }

std::vector<IDamagable*> SpikeWall::Pinned() const {
    std::vector<IDamagable*> pinned;
    for (const Victim& v : _damagables)
        if (v.owner) pinned.push_back(v.damagable);
    return pinned;
}

void SpikeWall::OnDamageDealt(const DamageResult& result) {
    IDamagable* victim = result.victum;
    if (!victim) return;
    const bool known = std::any_of(_damagables.begin(), _damagables.end(),
                                   [victim](const Victim& v) { return v.damagable == victim; });
    // A victim that is not a Component gets a null owner, so it is listed once but skipped by both
    // Pinned and FixedUpdate.
    if (!known) _damagables.push_back({victim, Ref<Component>(dynamic_cast<Component*>(victim))});
}

void SpikeWall::FixedUpdate() {
    const Transform* planeTransform = _normalPlane.Get();
    if (!planeTransform) return;
    const Plane plane(planeTransform->Forward(), planeTransform->GetPosition());
    for (const Victim& v : _damagables) {
        const Component* owner = v.owner.Get();
        if (!owner) continue;
        _rigidbodiesCache.clear();
        owner->GetGameObject().GetComponentsInChildren(_rigidbodiesCache);
        for (Rigidbody* body : _rigidbodiesCache) {
            const Vector3 position = body->GetPosition();
            const Vector3 toWall = plane.ClosestPointOnPlane(position) - position;
            const float length = glm::length(toWall);
            // Normalizing makes the pull independent of distance: at the default force of 100,
            // bodies 3 units and 0.5 units away are both pushed with 100. Within 1e-5 of the plane
            // the direction is zero, which avoids dividing by almost nothing.
            const Vector3 direction = length > 1e-5f ? toWall / length : Vector3(0.0f);
            body->AddForce(direction * _attractForce, _forceMode);
        }
    }
}

TETHER_REGISTER(SpikeWall) {
    type.Field("damageDealer", &SpikeWall::_damageDealer)
        .Field("normalPlane", &SpikeWall::_normalPlane)
        .Field("attractForce", &SpikeWall::_attractForce)
        .Field("forceMode", &SpikeWall::_forceMode);
}

}  // namespace tether
