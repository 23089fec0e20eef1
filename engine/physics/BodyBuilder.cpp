/*
 * Builds the Bullet objects that stand for rigid bodies and colliders and keeps them registered in
 * the physics world. A body's shape is made from its colliders, and its mass distribution from
 * that shape; a collider can also get a collision object of its own. The link structures own the
 * shapes and objects, while Bullet holds plain pointers to them. That is why a rebuild takes the
 * object out of the world, swaps the shape and adds it back, then records the transform stamp and
 * layer it was built from.
 */
#include "engine/physics/BodyBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

// Serves first builds and rebuilds alike: an existing btRigidBody is reused with a new shape and
// pose, otherwise one is created.
void BodyBuilder::BuildBody(Rigidbody& body, const PhysicsSettings& settings, float step) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    if (link.body) _world.removeRigidBody(link.body.get());

    Transform& t = body.GetTransform();
    const Vector3 position = t.GetPosition();
    const Quaternion rotation = t.GetRotation();
    const Quaternion inverseRotation = glm::inverse(rotation);

    // Shapes, each in the body's unscaled frame.
    btCollisionShape* shape = nullptr;
    // The old compound points at child shapes that the loop below replaces, so it goes first.
    link.compound.reset();
    link.comPosition = Vector3(0.0f);
    link.comRotation = kQuaternionIdentity;
    btVector3 inertia(1, 1, 1);
    for (Collider* c : link.colliders) {
        ColliderLink& cl = ColliderAccess::Link(*c);
        const Transform& ct = c->GetTransform();
        // Scale goes into the shape itself, since the poses passed to Bullet below carry only
        // position and rotation.
        cl.syncedScale = ct.GetLossyScale();
        cl.shape = ColliderAccess::CreateShape(*c, cl.syncedScale);
        cl.shapeDirty = false;
        cl.syncedStamp = ct.ChangeStamp();
    }
    // A lone collider on the body's own object with no centre offset already shares the body's
    // frame, so its shape is used directly and the centre of mass stays at the origin. Any other
    // arrangement needs a compound.
    const bool single = link.colliders.size() == 1 && &link.colliders[0]->GetGameObject() == &body.GetGameObject() &&
                        link.colliders[0]->GetCenter() == Vector3(0.0f);
    if (link.colliders.empty()) {
        if (!link.emptyShape) link.emptyShape = std::make_unique<btEmptyShape>();
        shape = link.emptyShape.get();
        // For a solid ball, 2/5 * 0.5 * 0.5 = 0.1.
        inertia = btVector3(0.1f, 0.1f, 0.1f);  // a solid ball of radius 0.5 per kilogram
    } else if (single) {
        shape = ColliderAccess::Link(*link.colliders[0]).shape.get();
        shape->calculateLocalInertia(1.0f, inertia);
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, int(link.colliders.size()));
        std::vector<btScalar> masses;
        for (Collider* c : link.colliders) {
            btCollisionShape& childShape = *ColliderAccess::Link(*c).shape;
            const Transform& ct = c->GetTransform();
            const Vector3 center = ct.TransformPoint(c->GetCenter());
            // The child's pose in the body's frame. With the body at (1, 0, 0) turned 90 degrees
            // about Y, a collider centred at world (1, 0, -1) has the offset (0, 0, -1), which
            // turns back to (1, 0, 0).
            const btTransform local = ToBt(inverseRotation * (center - position), inverseRotation * ct.GetRotation());
            compound->addChildShape(local, &childShape);
            btVector3 mn, mx;
            childShape.getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 size = mx - mn;
            // The volume is that of the shape's bounding box. The floor keeps the total above zero
            // when a shape is flat.
            masses.push_back(std::max(size.x() * size.y() * size.z(), btScalar(1e-6)));
        }
        // Centre of mass and principal axes of the colliders, by volume, scaled to one kilogram.
        btScalar total = 0;
        for (btScalar m : masses) total += m;
        // Shares that add up to 1 make the resulting inertia that of one kilogram: volumes 1 and 3
        // become 0.25 and 0.75.
        for (btScalar& m : masses) m /= total;
        btTransform principal;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Bullet takes a body's origin as its centre of mass and its axes as the principal ones,
        // so the children are shifted into that frame. Passing false puts off the bounds update to
        // the single recalculation after the loop.
        const btTransform inverse = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, inverse * compound->getChildTransform(i), false);
        compound->recalculateLocalAabb();
        link.comPosition = FromBt(principal.getOrigin());
        link.comRotation = FromBt(principal.getRotation());
        shape = compound.get();
        link.compound = std::move(compound);
    }
    // A zero, negative, NaN or infinite component would spoil the body's rotation, so it falls
    // back to the empty body's value.
    for (int i = 0; i < 3; ++i)
        if (!(inertia[i] > 0) || !std::isfinite(inertia[i])) inertia[i] = 0.1f;
    link.inertia = FromBt(inertia);

    // This is the pose of the centre of mass, not of the object: with comPosition (0, 1, 0), an
    // unrotated object at (5, 0, 0) gives (5, 1, 0).
    const btTransform pose = ToBt(position + rotation * link.comPosition, rotation * link.comRotation);
    if (!link.body) {
        btRigidBody::btRigidBodyConstructionInfo info(body.GetMass(), nullptr, shape, inertia * body.GetMass());
        info.m_startWorldTransform = pose;
        // Velocities set before the body simulated.
        const Vector3 velocity = body.GetVelocity(), angularVelocity = body.GetAngularVelocity();
        link.body = std::make_unique<btRigidBody>(info);
        link.body->setLinearVelocity(ToBt(velocity));
        link.body->setAngularVelocity(ToBt(angularVelocity));
    } else {
        link.body->setCollisionShape(shape);
        link.body->setWorldTransform(pose);
        // Bullet derives kinematic velocities from the difference between this pose and the world
        // transform, so a stale one would turn the rebuild into motion.
        link.body->setInterpolationWorldTransform(pose);
    }
    btRigidBody& rb = *link.body;
    rb.setUserPointer(&body);
    // The user pointer is untyped; the tag tells a Rigidbody from the Collider that BuildCollider
    // stores.
    rb.setUserIndex(kBodyTag);
    const bool kinematic = body.IsKinematic();
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Friction anchors: a contact point that holds inside its friction cone is kept instead of
    // replaced by the newest point, so a resting contact sticks. Without them a body that rocks
    // on its contacts (a robot breathing on its feet) slides a fraction of a millimetre a step.
    // A body that can roll keeps plain friction: its contact point must travel over its surface,
    // and a kept one makes it jitter.
    const bool rolls = std::any_of(link.colliders.begin(), link.colliders.end(), [](const Collider* c) {
        // One sphere or capsule among the colliders is enough to count the whole body as rolling.
        return dynamic_cast<const SphereCollider*>(c) || dynamic_cast<const CapsuleCollider*>(c);
    });
    if (rolls) flags &= ~btCollisionObject::CF_HAS_FRICTION_ANCHOR;
    else flags |= btCollisionObject::CF_HAS_FRICTION_ANCHOR;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Must precede addRigidBody, which chooses the collision group by whether the body is static
    // or kinematic.
    rb.setCollisionFlags(flags);
    if (!link.colliders.empty()) {
        // The first collider's material stands for the whole body here.
        rb.setFriction(link.colliders[0]->GetMaterial().dynamicFriction);
        rb.setRestitution(link.colliders[0]->GetMaterial().bounciness);
    }
    rb.setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
    RigidbodyAccess::ApplyMassProperties(body);
    RigidbodyAccess::ApplyDamping(body, step);
    _world.addRigidBody(&rb);
    if (kinematic) {
        rb.setActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was kinematic has
        // to be forced out before activate can work.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    // Gravity is set after addRigidBody, because adding a dynamic body without this flag
    // overwrites its gravity with the world's.
    if (!body.GetUseGravity()) {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    } else {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(settings.gravity));
    }
    link.syncedStamp = t.ChangeStamp();
    link.syncedLayer = body.GetGameObject().GetLayer();
    link.shapeDirty = false;
    link.hasKinematicTarget = false;
}

// Detaches a body from its colliders' shapes while keeping the btRigidBody itself. The body must
// have been built before. The empty shape is set before the compound is freed, and shapeDirty
// stays true to mark that the real shape is still to be built.
void BodyBuilder::EmptyBody(Rigidbody& body) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    _world.removeRigidBody(link.body.get());
    if (!link.emptyShape) link.emptyShape = std::make_unique<btEmptyShape>();
    link.body->setCollisionShape(link.emptyShape.get());
    link.compound.reset();
    link.shapeDirty = true;
    _world.addRigidBody(link.body.get());
}

void BodyBuilder::BuildCollider(Collider& c) {
    ColliderLink& link = ColliderAccess::Link(c);
    const Transform& t = c.GetTransform();
    if (link.object) _world.removeCollisionObject(link.object.get());
    link.syncedScale = t.GetLossyScale();
    link.shape = ColliderAccess::CreateShape(c, link.syncedScale);
    if (!link.object) link.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *link.object;
    o.setCollisionShape(link.shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kColliderTag);
    o.setFriction(c.GetMaterial().dynamicFriction);
    o.setRestitution(c.GetMaterial().bounciness);
    // A collider tied to a body, or a character controller, moves with its transform and so is
    // kinematic; the rest are static.
    const bool follows = link.body != nullptr || IsCharacterController(c);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but nothing is pushed.
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // The centre is in unscaled local units: centre (0, 1, 0) at scale (1, 2, 1) on an unrotated
    // object at (3, 0, 0) lands at (3, 2, 0).
    o.setWorldTransform(ToBt(t.GetPosition() + t.GetRotation() * (c.GetCenter() * link.syncedScale), t.GetRotation()));
    _world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Static objects never wake on their own; moving ones must stay awake to meet sleepers.
    o.forceActivationState(follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    link.syncedStamp = t.ChangeStamp();
    link.syncedLayer = c.GetGameObject().GetLayer();
    link.shapeDirty = false;
}

// Brings changed settings to a built body without a rebuild; an unbuilt one is skipped, as
// BuildBody takes the settings itself. Bodies that do not use gravity keep the zero set there.
void BodyBuilder::ApplySettings(Rigidbody& body, const PhysicsSettings& settings) {
    btRigidBody* rb = RigidbodyAccess::Link(body).body.get();
    if (!rb) return;
    if (body.GetUseGravity() && !body.IsKinematic()) rb->setGravity(ToBt(settings.gravity));
    rb->setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
}

bool BodyBuilder::IsCharacterController(const Collider& c) { return dynamic_cast<const CharacterController*>(&c) != nullptr; }

}  // namespace tether
