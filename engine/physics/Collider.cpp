#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "engine/reflect/Serializer.h"

namespace tether {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has taken the collider out already; this covers teardown paths.
    if (_registered)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (!_registered) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    // Solid and trigger colliders live in different Bullet objects: register anew.
    PhysicsWorld* world = _registered ? PhysicsWorld::Find() : nullptr;
    if (world) world->RemoveCollider(*this);
    _isTrigger = trigger;
    if (world) world->AddCollider(*this);
}

void Collider::SetCenter(const Vector3& center) {
    if (_center == center) return;
    _center = center;
    MarkShapeDirty();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    if (_material == material) return;
    _material = material;
    // Friction is combined per contact point when points are made; refresh existing ones.
    if (_object) {
        _object->setFriction(material.dynamicFriction);
        _object->setRestitution(material.bounciness);
    }
    if (_body) _body->WakeUp();
}

void Collider::MarkShapeDirty() {
    _shapeDirty = true;
    if (_body && !_isTrigger) _body->_shapeDirty = true;
}

Bounds Collider::GetBounds() const {
    // Read every physics step by some callers: built from the transforms as they are now, with
    // no sync of the whole world.
    if (_registered && (_shapeDirty || !_shape))
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->Sync();
    const Transform& t = GetTransform();
    if (!_shape) return Bounds(t.GetPosition(), Vector3(0.0f));
    btTransform pose;
    if (_body && _childIndex >= 0) {
        const Transform& bt = _body->GetTransform();
        const btTransform com = bullet::ToBt(bt.GetPosition() + bt.GetRotation() * _body->_comPosition,
                                             bt.GetRotation() * _body->_comRotation);
        pose = _body->_compound ? com * _body->_compound->getChildTransform(_childIndex) : com;
    } else {
        pose = bullet::ToBt(t.GetPosition() + t.GetRotation() * (_center * _syncedScale), t.GetRotation());
    }
    btVector3 min, max;
    _shape->getAabb(pose, min, max);
    return Bounds::FromMinMax(bullet::FromBt(min), bullet::FromBt(max));
}

TETHER_REGISTER(Collider) {
    type.Field("isTrigger", &Collider::_isTrigger);
    type.Field("center", &Collider::_center);
    type.Field("material", &Collider::_material);
}

TETHER_REGISTER(PhysicsMaterial) {
    type.Field("dynamicFriction", &PhysicsMaterial::dynamicFriction);
    type.Field("staticFriction", &PhysicsMaterial::staticFriction);
    type.Field("bounciness", &PhysicsMaterial::bounciness);
    type.Field("frictionCombine", &PhysicsMaterial::frictionCombine);
    type.Field("bounceCombine", &PhysicsMaterial::bounceCombine);
}

float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
        case PhysicsMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

}  // namespace tether
