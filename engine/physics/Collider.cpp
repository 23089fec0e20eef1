/*
 * Keeps a collider's settings in step with the physics world: enabling registers it, disabling
 * removes it, and setters either flag a rebuild, update the Bullet object directly or register
 * anew. The link holds the state shared with the world, and its registered flag guards against
 * removing a collider the world does not know. GetBounds reads the same link to place the shape at
 * the current transforms.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsAccess.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/reflect/Serializer.h"

namespace tether {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has taken the collider out already; this covers teardown paths.
    if (_link.registered)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (!_link.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    // Solid and trigger colliders live in different Bullet objects: register anew.
    PhysicsWorld* world = _link.registered ? PhysicsWorld::Find() : nullptr;
    // Removal has to come before the flag flips, so that the collider leaves as the kind it was
    // added as. An unregistered one just stores the flag for its next OnEnable.
    if (world) world->RemoveCollider(*this);
    _isTrigger = trigger;
    if (world) world->AddCollider(*this);
}

void Collider::SetCenter(const Vector3& center) {
    if (_center == center) return;
    _center = center;
    // CreateShape leaves the centre out, but it is part of where the shape is placed, so a change
    // needs the same rebuild.
    MarkShapeDirty();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    if (_material == material) return;
    _material = material;
    // Friction is combined per contact point when points are made; refresh existing ones.
    if (_link.object) {
        _link.object->setFriction(material.dynamicFriction);
        _link.object->setRestitution(material.bounciness);
    }
    // A sleeping body is not solved, so it would go on resting as if the old material still
    // applied.
    if (_link.body) _link.body->WakeUp();
}

void Collider::MarkShapeDirty() {
    _link.shapeDirty = true;
    // A solid collider is part of its body's shape, so the body must be rebuilt too; a trigger has
    // its own object and leaves the body alone.
    if (_link.body && !_isTrigger) RigidbodyAccess::Link(*_link.body).shapeDirty = true;
}

Bounds Collider::GetBounds() const {
    // Read every physics step by some callers: built from the transforms as they are now, with
    // no sync of the whole world.
    if (_link.registered && (_link.shapeDirty || !_link.shape))
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->Sync();
    const Transform& t = GetTransform();
    // Still without a shape after the sync, or not registered: the box collapses to a point.
    if (!_link.shape) return Bounds(t.GetPosition(), Vector3(0.0f));
    btTransform pose;
    if (_link.body && _link.childIndex >= 0) {
        const RigidbodyLink& body = RigidbodyAccess::Link(*_link.body);
        const Transform& bt = _link.body->GetTransform();
        // The rigid body's origin is its centre of mass, and child transforms are relative to
        // that, not to the Rigidbody's transform.
        const btTransform com = bullet::ToBt(bt.GetPosition() + bt.GetRotation() * body.comPosition,
                                             bt.GetRotation() * body.comRotation);
        // Without a compound, the single collider's shape is the body's shape and needs no child
        // offset.
        pose = body.compound ? com * body.compound->getChildTransform(_link.childIndex) : com;
    } else {
        // An object at (0, 1, 0) with centre (0, 0.5, 0), scale 2 and no rotation puts the shape
        // at (0, 2, 0).
        pose = bullet::ToBt(t.GetPosition() + t.GetRotation() * (_center * _link.syncedScale), t.GetRotation());
    }
    btVector3 min, max;
    _link.shape->getAabb(pose, min, max);
    return Bounds::FromMinMax(bullet::FromBt(min), bullet::FromBt(max));
}

// The link is not registered as a field: it is runtime state that registration with the world
// fills in.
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
    // The mode with the higher enumerator value wins, so swapping the two colliders gives the same
    // result and the enumerator order matters. For 0.2 and 0.6, Minimum gives 0.2, Multiply 0.12,
    // Maximum 0.6 and Average 0.4.
    switch (std::max(modeA, modeB)) {
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
        case PhysicsMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

}  // namespace tether
