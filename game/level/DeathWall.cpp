/*
 * Deals infinite damage to a damagable that enters its trigger volume. Awake prepares the body and
 * collider that OnTriggerEnter depends on, taking them from its own object where none was
 * assigned.
 */
#include "game/level/DeathWall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Serializer.h"

namespace tether {

Vector3 DeathWall::GetDamagablePosition() const { return GetTransform().GetPosition(); }

void DeathWall::Awake() {
    GameObject& object = GetGameObject();
    if (!_rigidbody) _rigidbody = object.GetComponent<Rigidbody>();
    if (!_collider) _collider = object.GetComponent<Collider>();
    if (Rigidbody* body = _rigidbody.Get()) body->SetKinematic(true);
    if (Collider* collider = _collider.Get()) collider->SetTrigger(true);
}

void DeathWall::OnTriggerEnter(Collider& other) {
    IDamagable* victim = other.GetGameObject().GetComponentInParent<IDamagable>();
    if (!victim || victim == this) return;
    Damage lethal = Damage::Infinity(*this);
    // A trigger reports no contact point, so the victim's own position serves as the place of the
    // hit.
    lethal.position = victim->GetDamagablePosition();
    victim->TakeDamage(lethal);
}

TETHER_REGISTER(DeathWall) {
    type.Field("rigidbody", &DeathWall::_rigidbody).Field("collider", &DeathWall::_collider);
}

}  // namespace tether
