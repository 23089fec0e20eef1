/*
 * Moves an upright capsule by sweeping its shape through the Bullet world and writing the final
 * position to the transform. Move works in three phases: up by the step offset, across through
 * Slide, then down onto the ground. Sweep answers how far one straight motion gets, and
 * SweepCallback decides which hits may block it. The grounded state left by one Move decides
 * whether the next may step up or snap down, so the calls depend on their order.
 */
#include "engine/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsAccess.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/reflect/Serializer.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// The nearest blocking hit of a sweep: solid colliders of layers this one collides with,
// neither itself nor excluded pairs, and only surfaces the sweep moves into.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const CharacterController* self;
    const btCollisionObject* selfObject;
    const PhysicsWorld* world;
    btVector3 direction;

    SweepCallback(const CharacterController* s, const btCollisionObject* o, const PhysicsWorld* w, const btVector3& from,
                  const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), selfObject(o), world(w), direction(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == selfObject || !other->hasContactResponse()) return false;
        // Static and kinematic objects pass here whatever ShouldCollide says; addSingleResult
        // still tests layers, per collider, since children of one compound may be on different
        // layers.
        return world->ShouldCollide(selfObject, other) || other->isStaticOrKinematicObject();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the current closest fraction drops the hit and leaves the best one so far in
        // place. Dropping parallel surfaces too lets Slide continue along a wall it has just
        // touched.
        if (n.dot(direction) >= 0) return m_closestHitFraction;  // moving away from it
        // Without shape info the index is -1, which ColliderOf accepts for a collider's own object
        // but resolves to null for a compound.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const Collider* other = BodyBuilder::ColliderOf(r.m_hitCollisionObject, child);
        if (!other || other->IsTrigger() || world->IsIgnored(*self, *other)) return m_closestHitFraction;
        const int a = self->GetGameObject().GetLayer(), b = other->GetGameObject().GetLayer();
        if (!((world->Settings().collisionMatrix[a] >> b) & 1u)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

void CharacterController::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    MarkShapeDirty();
}

void CharacterController::SetHeight(float height) {
    if (_height == height) return;
    _height = height;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    // The capsule always stands along Y, so only the X and Z scales widen it, the larger one
    // winning to keep it round.
    const float r = std::max(std::abs(_radius) * std::max(s.x, s.z), 1e-3f);
    const float cylinder = std::max(std::abs(_height) * s.y - 2.0f * r, 0.0f);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

bool CharacterController::Sweep(const Vector3& position, const Vector3& motion, float& fraction, Vector3& normal) const {
    PhysicsWorld* world = PhysicsWorld::Find();
    const ColliderLink& link = ColliderAccess::Link(*this);
    if (!world || !link.shape || !link.object) return false;
    const Vector3 center = position + _center * GetTransform().GetLossyScale();
    // Both ends use the identity rotation, so the capsule is swept upright however the transform
    // is turned. On a miss, fraction and normal are left untouched.
    const btTransform from(btQuaternion::getIdentity(), ToBt(center));
    const btTransform to(btQuaternion::getIdentity(), ToBt(center + motion));
    SweepCallback cb(this, link.object.get(), world, from.getOrigin(), to.getOrigin());
    world->Bullet().convexSweepTest(static_cast<const btConvexShape*>(link.shape.get()), from, to, cb, 0.0f);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    return true;
}

Vector3 CharacterController::Slide(Vector3 position, Vector3 motion, CollisionFlags& flags) const {
    const float walkable = std::cos(glm::radians(_slopeLimit));
    // Four rounds bound the work in corners where surfaces keep deflecting the motion; what
    // remains after the last is dropped. The length test also keeps a zero motion from reaching
    // the divisions below.
    for (int i = 0; i < 4; ++i) {
        const float length = glm::length(motion);
        if (length <= _minMoveDistance) break;
        float fraction = 1.0f;
        Vector3 normal;
        if (!Sweep(position, motion, fraction, normal)) {
            position += motion;
            break;
        }
        // Stops one skin width short of the hit, never backwards: length 1, fraction 0.5 and skin
        // 0.08 give a travel of 0.42 and leave 0.58 to slide.
        const float travel = std::max(0.0f, fraction * length - _skinWidth);
        position += motion * (travel / length);
        // With the default limit of 45 degrees, a normal with y of about 0.707 or more counts as
        // ground; steeper slopes count as sides.
        flags = flags | (normal.y >= walkable ? CollisionFlags::Below : normal.y <= -0.7f ? CollisionFlags::Above : CollisionFlags::Sides);
        motion *= 1.0f - travel / length;
        const float into = glm::dot(motion, normal);
        // Removes only the part pointing into the surface, so the rest runs along it.
        if (into < 0.0f) motion -= normal * into;
    }
    return position;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    PhysicsWorld* world = PhysicsWorld::Get();
    Transform& t = GetTransform();
    // A refused move changes nothing, so flags, velocity and grounded state still describe the
    // previous one.
    if (!world || !bullet::IsFinite(motion) || !IsActiveAndEnabled()) return CollisionFlags::None;
    // Sweep does not sync by itself, so pending changes have to reach Bullet before the first one.
    world->Sync();
    const Vector3 start = t.GetPosition();
    const bool wasGrounded = _grounded;
    const float walkable = std::cos(glm::radians(_slopeLimit));
    CollisionFlags flags = CollisionFlags::None;
    Vector3 position = start;
    const Vector3 horizontal(motion.x, 0.0f, motion.z);
    const float vertical = motion.y;

    // Up by the step offset, so low ledges are walked over...
    float up = 0.0f;
    if (wasGrounded && _stepOffset > 0.0f && glm::length(horizontal) > _minMoveDistance) {
        float fraction = 1.0f;
        Vector3 normal;
        // A low ceiling shortens the lift: a hit at fraction 0.5 of a 0.3 step leaves 0.15 - 0.08
        // = 0.07.
        up = Sweep(position, Vector3(0.0f, _stepOffset, 0.0f), fraction, normal)
                 ? std::max(0.0f, fraction * _stepOffset - _skinWidth)
                 : _stepOffset;
        position.y += up;
    }
    // ...across (and up when the motion rises)...
    position = Slide(position, horizontal + Vector3(0.0f, std::max(vertical, 0.0f), 0.0f), flags);
    // ...and down again: the step, the motion's descent, and a snap to the ground while walking.
    const float descent = up + std::max(-vertical, 0.0f);
    const float snap = wasGrounded && vertical <= 0.0f ? _stepOffset : 0.0f;
    // Walking with a lift of 0.3 and a vertical motion of -0.1 gives descent 0.4, snap 0.3 and
    // reach 0.78. An airborne controller that does not descend has a reach of just the skin width
    // and skips the sweep, so it cannot be grounded by it.
    const float reach = descent + snap + _skinWidth;
    if (reach > _skinWidth) {
        float fraction = 1.0f;
        Vector3 normal;
        if (Sweep(position, Vector3(0.0f, -reach, 0.0f), fraction, normal)) {
            position.y -= std::max(0.0f, fraction * reach - _skinWidth);
            flags = flags | (normal.y >= walkable ? CollisionFlags::Below : CollisionFlags::Sides);
        } else {
            // With no ground in reach the snap is left out: only the lift and the motion's own
            // descent are undone or applied, so walking off a high ledge does not jerk downwards.
            position.y -= descent;
        }
    }

    t.SetPosition(position);
    ColliderLink& link = ColliderAccess::Link(*this);
    if (link.object) {
        // Brings the controller's own object along at once, so later queries in the same frame
        // find it at the new place; the broadphase box must follow the pose. The stamp is read
        // after SetPosition to record this pose as already synced.
        link.object->setWorldTransform(ToBt(position + t.GetRotation() * (_center * link.syncedScale), t.GetRotation()));
        world->Bullet().updateSingleAabb(link.object.get());
        link.syncedStamp = t.ChangeStamp();
    }
    const float dt = Time::DeltaTime();
    // Uses the distance really covered, so blocked motion does not count while steps and snaps do;
    // a zero frame time gives zero velocity.
    _velocity = dt > 0.0f ? (position - start) / dt : Vector3(0.0f);
    _flags = flags;
    _grounded = HasFlag(flags, CollisionFlags::Below);
    return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    // No gravity is added here; the caller has to include it in the speed.
    Move(speed * Time::DeltaTime());
    return _grounded;
}

// Grounded state, flags and velocity are left out because they are results of Move.
TETHER_REGISTER(CharacterController) {
    type.Field("radius", &CharacterController::_radius);
    type.Field("height", &CharacterController::_height);
    type.Field("slopeLimit", &CharacterController::_slopeLimit);
    type.Field("stepOffset", &CharacterController::_stepOffset);
    type.Field("skinWidth", &CharacterController::_skinWidth);
    type.Field("minMoveDistance", &CharacterController::_minMoveDistance);
}

}  // namespace tether
