/*
 * Keeps one entry per touching victim and hurts the listed victims in timed passes. The collision
 * or trigger callbacks, whichever _useTrigger selects, lead to Enter and Leave, which edit the
 * contact list; Update later walks a copy of it. Successful results are stored, then passed to the
 * dealer's own listeners and the class-wide ones. Each entry pairs a raw interface pointer with a
 * component reference, which must be tested before the pointer is used.
 */
#include "game/level/DamageDealer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENGINE_RESET_CLASS(DamageDealer) { DamageDealer::sDamagedDealtList.Clear(); }

void DamageDealer::SetDamageInterval(float seconds) { _damageInterval = std::clamp(seconds, 0.0f, 10.0f); }

Vector3 DamageDealer::GetDamagablePosition() const { return GetTransform().GetPosition(); }

std::vector<IDamagable*> DamageDealer::CurrentDamagables() const {
    std::vector<IDamagable*> victims;
    for (const Contact& c : _damagablesContactPosition)
        if (c.owner) victims.push_back(c.damagable);
    return victims;
}

// Searches up through the parents, so a collider on a child object leads to the provider above it.
IDamagable* DamageDealer::FindDamagable(const GameObject& object) {
    IDamagableProvider* provider = object.GetComponentInParent<IDamagableProvider>();
    return provider ? provider->GetDamagable() : nullptr;
}

// A null point, as trigger contacts give, falls back to the victim's own position. A victim
// already listed only has its position refreshed, so touching with two colliders does not double
// the damage.
void DamageDealer::Enter(const GameObject& object, const Vector3* point) {
    IDamagable* victim = FindDamagable(object);
    if (!victim) return;
    const Vector3 position = point ? *point : victim->GetDamagablePosition();
    auto it = std::find_if(_damagablesContactPosition.begin(), _damagablesContactPosition.end(),
                           [victim](const Contact& c) { return c.damagable == victim; });
    if (it != _damagablesContactPosition.end()) {
        it->position = position;
        return;
    }
    _damagablesContactPosition.push_back({victim, Ref<Component>(dynamic_cast<Component*>(victim)), position});
}

void DamageDealer::Leave(const GameObject& object) {
    IDamagable* victim = FindDamagable(object);
    if (!victim) return;
    std::erase_if(_damagablesContactPosition, [victim](const Contact& c) { return c.damagable == victim; });
}

void DamageDealer::ForgetDestroyed() {
    std::erase_if(_damagablesContactPosition, [](const Contact& c) { return !c.owner; });
}

void DamageDealer::OnCollisionEnter(const Collision& collision) {
    if (_useTrigger) return;
    const Vector3* point = collision.GetContactCount() > 0 ? &collision.GetContact(0).point : nullptr;
    Enter(collision.GetGameObject(), point);
}

void DamageDealer::OnCollisionExit(const Collision& collision) {
    if (!_useTrigger) Leave(collision.GetGameObject());
}

void DamageDealer::OnTriggerEnter(Collider& other) {
    if (_useTrigger) Enter(other.GetGameObject(), nullptr);
}

void DamageDealer::OnTriggerExit(Collider& other) {
    if (_useTrigger) Leave(other.GetGameObject());
}

void DamageDealer::Update() {
    const double now = Time::TimeSinceStart();
    // _lastDamageTime starts at the lowest float, so the first pass need not wait. With an
    // interval of 0.2, a hit at 5.0 holds passes back until the first frame at or after 5.2.
    if (now - _lastDamageTime < _damageInterval) return;
    ForgetDestroyed();
    _lastDamageEntries.clear();
    // A victim's callbacks may end contacts or destroy objects: hurt a copy of the list, kept
    // between passes so that a victim lying against the blade costs no allocation per frame.
    _passVictims.assign(_damagablesContactPosition.begin(), _damagablesContactPosition.end());
    for (const Contact& c : _passVictims) {
        // Tested again for each victim, because hurting an earlier one may have destroyed this
        // one.
        if (!c.owner) continue;
        const DamageResult result = c.damagable->TakeDamage({_damage, false, c.position, this});
        if (!result) continue;
        _lastDamageEntries.push_back(result);
        _damagedDealt.Invoke(result);
        sDamagedDealtList.Invoke(*this, result);
    }
    if (!_lastDamageEntries.empty()) _lastDamageTime = now;
}

TETHER_REGISTER(DamageDealer) {
    type.Field("damageInterval", &DamageDealer::_damageInterval)
        .Field("damage", &DamageDealer::_damage)
        .Field("useTrigger", &DamageDealer::_useTrigger);
}

}  // namespace tether
