/*
 * Gives the rest of the engine its access to physics settings, collision exclusions, scene queries
 * and manual stepping. Settings live in the current world: writes copy them, change the copy and
 * hand it back, while reads fall back to defaults when there is no world. Queries check their
 * arguments, sync the world so that it matches the transforms, and run a Bullet test whose
 * callback filters colliders by layer and trigger. Accepted ray and sweep hits are converted by
 * Fill.
 */
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// Longest cast the queries accept; "infinite" casts are cut here to keep Bullet's math finite.
constexpr float kMaxCastDistance = 1e5f;

// Decides which colliders a query may report. The global trigger setting is looked up once, at
// construction, so it holds for the whole query.
struct QueryFilter {
    std::uint32_t mask;
    bool hitTriggers;

    QueryFilter(std::uint32_t layerMask, QueryTriggerInteraction triggers)
        : mask(layerMask),
          hitTriggers(triggers == QueryTriggerInteraction::Collide ||
                      (triggers == QueryTriggerInteraction::UseGlobal && Physics::Settings().queriesHitTriggers)) {}

    // Returns null for anything to be skipped. Masking the layer with 31 keeps the shift within
    // the 32 bits: layer 5 passes a mask of 0x20, as 0x20 >> 5 leaves bit 0 set.
    Collider* Accept(const btCollisionObject* object, int child) const {
        Collider* c = BodyBuilder::ColliderOf(object, child);
        if (!c || (c->IsTrigger() && !hitTriggers)) return nullptr;
        return ((mask >> (c->GetGameObject().GetLayer() & 31)) & 1u) ? c : nullptr;
    }
};

// For compound shapes Bullet passes the child's index in the triangle index field; -1 stands for
// no shape information.
int ChildOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

void Fill(RaycastHit& hit, Collider& c, const btVector3& point, const btVector3& normal, float distance) {
    hit.point = FromBt(point);
    const float n = normal.length();
    // A zero-length normal cannot be normalised, so up is reported instead of NaN.
    hit.normal = n > 0.0f ? FromBt(normal / n) : Vector3(0.0f, 1.0f, 0.0f);
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = c.GetAttachedRigidbody();
    // A hit on a collider with a body reports the body's transform, which may belong to another
    // object than the collider.
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &c.GetTransform();
}

// Keeps the nearest accepted hit. Bullet shortens the ray to the fraction returned, so a later
// accepted hit is nearer and may replace the collider.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    ClosestRay(const btVector3& from, const btVector3& to, const QueryFilter& f) : ClosestRayResultCallback(from, to), filter(f) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildOf(r.m_localShapeInfo));
        // Returning the current fraction unchanged lets the ray pass through a rejected collider
        // and find what lies behind it.
        if (!c) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Collects accepted hits in the order Bullet finds them. Repeats are not merged, so a triangle
// mesh crossed twice by the ray can be listed twice.
struct AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        float fraction;
        btVector3 normal;
        Collider* collider;
    };
    QueryFilter filter;
    std::vector<Hit> hits;
    explicit AllRays(const QueryFilter& f) : filter(f) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // A normal given in the object's space needs only the rotation part of its transform, as
        // it is a direction.
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_hitFraction, n, c});
        return m_closestHitFraction;  // keep going: every hit counts
    }
};

// Works as ClosestRay does, for a swept shape, and also drops hits at fraction zero.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    ClosestSweep(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // A collider the sphere starts inside is not a hit.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        Collider* c = filter.Accept(r.m_hitCollisionObject, ChildOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Gathers the colliders that touch the probe, writing straight into the caller's list.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;
    Overlaps(const QueryFilter& f, const btCollisionObject* p, std::vector<Collider*>& o) : filter(f), probe(p), out(o) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports pairs that are close but still apart; these have a positive
        // distance.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe may come as either object of the pair, so the other one, with its own child
        // index, is looked up.
        const bool first = w0->getCollisionObject() == probe;
        Collider* c = filter.Accept(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? index1 : index0);
        // One collider can yield several contact points, but is listed once.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};

// The world for a query, synced; null without an engine or with bad arguments.
PhysicsWorld* QueryWorld(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unit, float& length) {
    const float dirLength = glm::length(direction);
    // The negated comparisons also reject NaN, which a plain "less than or equal" test would let
    // through.
    if (!bullet::IsFinite(origin) || !(dirLength > 0.0f) || !std::isfinite(dirLength) || !(maxDistance > 0.0f)) return nullptr;
    unit = direction / dirLength;
    // An infinite distance becomes 100000 units. Hit distances are later computed from this
    // shortened length, not from the caller's value.
    length = std::min(maxDistance, kMaxCastDistance);
    PhysicsWorld* world = PhysicsWorld::Get();
    if (world) world->Sync();
    return world;
}

// The world whose settings a write changes, made if need be; null (logged) without an engine.
PhysicsWorld* SettingsOwner() {
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!world) Log::Error("Physics settings need a running engine; ignored");
    return world;
}

}  // namespace

// ---- settings -----------------------------------------------------------------------------

// The settings belong to the current engine's world, so that every engine starts from the
// defaults; without an engine the defaults apply.
const PhysicsSettings& Physics::Settings() {
    // A static object lets the function return a reference that stays valid when there is no
    // world.
    static const PhysicsSettings kDefaults;
    const PhysicsWorld* world = PhysicsWorld::Find();
    return world ? world->Settings() : kDefaults;
}

void Physics::SetSettings(const PhysicsSettings& settings) {
    PhysicsWorld* world = SettingsOwner();
    if (!world) return;
    // The caller's settings are corrected in a copy. If row 3 lacks bit 5, for example, row 5
    // loses bit 3, so a pair disabled in one row ends up disabled in both.
    PhysicsSettings s = settings;
    // A pair collides only when both rows agree; sanitise what authoring may get wrong.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (!((s.collisionMatrix[a] >> b) & 1u)) s.collisionMatrix[b] &= ~(1u << a);
    // The solver counts are raised to at least one, so zero or negative values become 1.
    s.defaultSolverIterations = std::max(1, s.defaultSolverIterations);
    s.defaultSolverVelocityIterations = std::max(1, s.defaultSolverVelocityIterations);
    // Bad gravity falls back to the default here without a message, whereas SetGravity logs an
    // error and keeps the current value.
    if (!bullet::IsFinite(s.gravity)) s.gravity = PhysicsSettings{}.gravity;
    world->SetSettings(s, true);
}

void Physics::ResetSettings() {
    // Without a world the defaults are in force already.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->SetSettings(PhysicsSettings{}, true);
}

void Physics::SetGravity(const Vector3& gravity) {
    if (!bullet::IsFinite(gravity)) {
        Log::Error("Physics gravity must be finite");
        return;
    }
    PhysicsWorld* world = SettingsOwner();
    if (!world) return;
    PhysicsSettings s = world->Settings();
    s.gravity = gravity;
    world->SetSettings(s, false);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Layers must be between 0 and 31");
        return;
    }
    PhysicsWorld* world = SettingsOwner();
    if (!world) return;
    PhysicsSettings s = world->Settings();
    auto& m = s.collisionMatrix;
    // Both rows change together to keep the matrix symmetric. Ignoring layers 3 and 5 clears bit 5
    // in row 3 and bit 3 in row 5.
    const std::uint32_t a = 1u << layerA, b = 1u << layerB;
    if (ignore) {
        m[layerA] &= ~b;
        m[layerB] &= ~a;
    } else {
        m[layerA] |= b;
        m[layerB] |= a;
    }
    world->SetSettings(s, true);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    // A set bit means the layers collide, so a clear one means they are ignored. Layers out of
    // range are reported as not ignored.
    return ((Settings().collisionMatrix[layerA] >> layerB) & 1u) == 0;
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->SetIgnored(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    // Without a world no pair can have been ignored, so the answer is false and Find is enough.
    PhysicsWorld* world = PhysicsWorld::Find();
    return world && world->IsIgnored(a, b);
}

// ---- queries ------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    float length;
    PhysicsWorld* world = QueryWorld(origin, direction, maxDistance, unit, length);
    if (!world) return false;
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
    ClosestRay cb(from, to, QueryFilter(layerMask, triggers));
    world->Bullet().rayTest(from, to, cb);
    // On a miss the caller's hit is left as it was, so it should be read only when the result is
    // true.
    if (!cb.hasHit() || !cb.collider) return false;
    // The fraction runs from 0 at the origin to 1 at the end of the ray: 0.25 of a length of 20 is
    // a distance of 5.
    Fill(hit, *cb.collider, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits, float maxDistance,
                        std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Clearing comes before the argument checks, so a rejected query does not leave old results in
    // the list.
    hits.clear();
    Vector3 unit;
    float length;
    PhysicsWorld* world = QueryWorld(origin, direction, maxDistance, unit, length);
    if (!world) return 0;
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
    AllRays cb{QueryFilter(layerMask, triggers)};
    world->Bullet().rayTest(from, to, cb);
    // Bullet visits objects in no order of distance, so the hits are sorted to run from nearest to
    // farthest.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        RaycastHit& out = hits.emplace_back();
        // The callback stores only fractions, so the hit point is worked out here along the ray.
        Fill(out, *h.collider, from.lerp(to, h.fraction), h.normal, h.fraction * length);
    }
    return int(hits.size());
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // A zero, negative, NaN or infinite radius gives no usable sphere, so the query becomes a
    // plain ray.
    if (!(radius > 0.0f) || !std::isfinite(radius)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    Vector3 unit;
    float length;
    PhysicsWorld* world = QueryWorld(origin, direction, maxDistance, unit, length);
    if (!world) return false;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    ClosestSweep cb(from.getOrigin(), to.getOrigin(), QueryFilter(layerMask, triggers));
    world->Bullet().convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.hasHit() || !cb.collider) return false;
    // The distance is how far the sphere's centre travels before contact, not the distance to the
    // hit point. A sphere of radius 0.5 cast straight at a wall 10 away stops at about 9.5.
    Fill(hit, *cb.collider, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    results.clear();
    // Unlike SphereCast, a bad radius has no fallback here and gives an empty result.
    if (!bullet::IsFinite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return 0;
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!world) return 0;
    // This query has no direction and does not go through QueryWorld, so it must sync the world
    // itself.
    world->Sync();
    btSphereShape sphere(radius);
    // The probe is a temporary object that is not added to the world; contactTest accepts it as it
    // is, and the sphere only has to outlive the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb(QueryFilter(layerMask, triggers), &probe, results);
    world->Bullet().contactTest(&probe, cb);
    return int(results.size());
}

void Physics::SyncTransforms() {
    // With no world there is nothing to sync, so none is created for it.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Sync();
}

void Physics::Simulate(float step) {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->Step(step);
}

}  // namespace tether
