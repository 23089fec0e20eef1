#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// Tags in btCollisionObject::getUserIndex(): what the user pointer is.
constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;

// A solid contact counts while its points are at most this far apart (metres).
constexpr btScalar kContactOffset = 0.01f;
// Beyond this distance from the origin a body counts as blown up.
constexpr btScalar kMaxCoordinate = 1e6f;

Ref<PhysicsWorld> sCurrent;

// Bullet's solver grows its work arrays to each new peak of bodies, contacts and joint rows,
// which a running game reaches at any moment; reserved up front for a busy level, a step
// allocates nothing until a level goes beyond them.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    PresizedSolver() {
        constexpr int kBodies = 256, kContacts = 512, kJointRows = 1024;
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);  // up to two directions each
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(kContacts / 8);
        m_tmpSolverNonContactConstraintPool.reserve(kJointRows);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
        m_orderNonContactConstraintPool.reserve(kJointRows);
        m_tmpConstraintSizesPool.reserve(kJointRows / 4);
    }
};

struct Filter final : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit Filter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->ShouldCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Friction and bounciness per contact point, from the two colliders' materials (compound
// children each keep their own).
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int, int index1) {
    const Collider* a = PhysicsWorld::ColliderOf(w0->getCollisionObject(), index0);
    const Collider* b = PhysicsWorld::ColliderOf(w1->getCollisionObject(), index1);
    if (!a || !b) return true;
    const PhysicsMaterial& ma = a->GetMaterial();
    const PhysicsMaterial& mb = b->GetMaterial();
    cp.m_combinedFriction = PhysicsMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
    cp.m_combinedRestitution = PhysicsMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

bool Collides(const PhysicsSettings& s, int layerA, int layerB) {
    return ((s.collisionMatrix[layerA & 31] >> (layerB & 31)) & 1u) != 0;
}

std::uint64_t Key(const Object& o) { return (std::uint64_t(o.GetId().generation) << 32) | o.GetId().index; }

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) ++d;
    return d;
}

bool IsCharacterController(const Collider& c) { return dynamic_cast<const CharacterController*>(&c) != nullptr; }

// A component's callback that throws is logged, as the engine does for every moment, and the
// remaining events are still handed out.
template <typename F>
void Guarded(Component& c, const char* moment, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(std::string(moment) + " of " + c.GetType().Name() + " threw: " + e.what(), &c);
    } catch (...) {
        Log::Exception(std::string(moment) + " of " + c.GetType().Name() + " threw", &c);
    }
}

}  // namespace

// ---- lifetime -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<PresizedSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _filter = std::make_unique<Filter>(this);
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static objects move only when code moves them; their boxes are refreshed then.
    _world->setForceUpdateAllAabbs(false);
    gContactAddedCallback = &OnContactAdded;
    ApplySettings();
    // Sized up front for a busy level, so the steps of a running game allocate nothing.
    _contacts.reserve(256);
    _events.reserve(256);
    _points.reserve(1024);
    _flipped.reserve(1024);
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine* engine = Engine::TryCurrent()) engine->PhysicsStep().Unsubscribe(_stepSubscription);
    // Whatever is still registered leaves the simulation before Bullet's objects go.
    for (Joint* j : std::vector<Joint*>(_joints)) {
        j->Release();
        j->_registered = false;
    }
    for (Collider* c : std::vector<Collider*>(_ownObjects)) {
        if (c->_object) _world->removeCollisionObject(c->_object.get());
        c->_object.reset();
        c->_registered = false;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) {
        if (b->_body) _world->removeRigidBody(b->_body.get());
        for (Collider* c : b->_colliders) {
            c->_body = nullptr;
            c->_registered = false;
            c->_shape.reset();
        }
        b->_colliders.clear();
        b->_triggers.clear();
        b->_body.reset();
        b->_compound.reset();
        b->_registered = false;
    }
    if (sCurrent.Get() == this) sCurrent.Reset();
    if (gContactAddedCallback == &OnContactAdded) gContactAddedCallback = nullptr;
}

PhysicsWorld* PhysicsWorld::Find() { return sCurrent.Get(); }

PhysicsWorld* PhysicsWorld::Get() {
    if (PhysicsWorld* w = sCurrent.Get()) return w;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    GameObject& host = GameObject::Create("physics_world", &engine->PersistentScene());
    PhysicsWorld& world = host.AddComponent<PhysicsWorld>();
    world._stepSubscription = engine->PhysicsStep().Subscribe([&world](float step) { world.Step(step); });
    sCurrent = &world;
    return &world;
}

void PhysicsWorld::ApplySettings() {
    const PhysicsSettings& s = Physics::Settings();
    _world->setGravity(ToBt(s.gravity));
    _world->getSolverInfo().m_numIterations = std::max(1, s.defaultSolverIterations);
    for (Rigidbody* b : _bodies)
        if (b->_body) {
            if (b->_useGravity && !b->_isKinematic) b->_body->setGravity(ToBt(s.gravity));
            b->_body->setSleepingThresholds(s.sleepLinearThreshold, s.sleepAngularThreshold);
        }
}

// ---- classification -----------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderTag) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
    if (body->_colliders.empty()) return nullptr;
    if (!body->_compound) return body->_colliders.front();
    if (childIndex >= 0 && std::size_t(childIndex) < body->_colliders.size()) return body->_colliders[std::size_t(childIndex)];
    return nullptr;
}

bool PhysicsWorld::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    struct Side {
        const Rigidbody* body = nullptr;        // the body the object belongs to, if any
        const Collider* single = nullptr;       // the object's only collider, if it has one
        const std::vector<Collider*>* list = nullptr;
        int layer = 0;
        bool trigger = false;
        bool dynamic = false;
        bool moves = false;  // has a body or is a character controller
    };
    auto classify = [](const btCollisionObject* o, Side& s) {
        if (o->getUserIndex() == kBodyTag) {
            s.body = static_cast<const Rigidbody*>(o->getUserPointer());
            s.layer = s.body->GetGameObject().GetLayer();
            s.dynamic = !s.body->_isKinematic;
            s.moves = true;
            if (s.body->_colliders.size() == 1) s.single = s.body->_colliders.front();
            else s.list = &s.body->_colliders;
            return true;
        }
        if (o->getUserIndex() == kColliderTag) {
            s.single = static_cast<const Collider*>(o->getUserPointer());
            s.body = s.single->_body;
            s.layer = s.single->GetGameObject().GetLayer();
            s.trigger = s.single->_isTrigger;
            s.moves = s.body != nullptr || IsCharacterController(*s.single);
            return true;
        }
        return false;
    };
    Side x, y;
    if (!classify(a, x) || !classify(b, y)) return false;
    if (x.body && x.body == y.body) return false;
    if (!Collides(Physics::Settings(), x.layer, y.layer)) return false;
    if (!_ignored.empty()) {
        // Excluded only when every collider pair between the two objects is.
        auto colliders = [](const Side& side, const Collider*& one) -> std::span<const Collider* const> {
            if (side.single) return {&one, 1};
            return {side.list->data(), side.list->size()};
        };
        const Collider* xOne = x.single;
        const Collider* yOne = y.single;
        const auto left = colliders(x, xOne);
        const auto right = colliders(y, yOne);
        bool all = !left.empty() && !right.empty();
        for (std::size_t i = 0; all && i < left.size(); ++i)
            for (std::size_t k = 0; all && k < right.size(); ++k) all = IsIgnored(*left[i], *right[k]);
        if (all) return false;
    }
    if (x.trigger || y.trigger) return x.moves || y.moves;
    return x.dynamic || y.dynamic;
}

void PhysicsWorld::SetIgnored(const Collider& a, const Collider& b, bool ignore) {
    std::uint64_t ka = Key(a), kb = Key(b);
    if (ka > kb) std::swap(ka, kb);
    const bool changed = ignore ? _ignored.insert({ka, kb}).second : _ignored.erase({ka, kb}) > 0;
    if (!changed) return;
    // Pairs already touching were admitted before: filter the two objects again.
    auto objectOf = [](const Collider& c) -> btCollisionObject* {
        if (c._object) return c._object.get();
        if (c._body && c._body->_body) return c._body->_body.get();
        return nullptr;
    };
    if (btCollisionObject* o = objectOf(a)) Refilter(*o);
    if (btCollisionObject* o = objectOf(b)) Refilter(*o);
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    std::uint64_t ka = Key(a), kb = Key(b);
    if (ka > kb) std::swap(ka, kb);
    return _ignored.count({ka, kb}) > 0;
}

void PhysicsWorld::Refilter(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) _world->refreshBroadphaseProxy(&object);
}

void PhysicsWorld::RefilterAll() {
    for (Rigidbody* b : _bodies)
        if (b->_body) Refilter(*b->_body);
    for (Collider* c : _ownObjects)
        if (c->_object) Refilter(*c->_object);
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body._registered) return;
    body._registered = true;
    body._worldIndex = _bodies.size();
    _bodies.push_back(&body);
    body._shapeDirty = true;
    _writeOrderDirty = true;
    // Colliders below that are not under a nearer body join this one.
    std::vector<Collider*> found;
    body.GetGameObject().WalkDown(false, [&](const GameObject& g) {
        Rigidbody* own = g.GetComponent<Rigidbody>();
        if (own && own != &body && own->_registered) return true;  // that subtree belongs to another body
        g.GetComponents(found);
        return true;
    });
    for (Collider* c : found) {
        if (!c->_registered || c->_body == &body) continue;
        // Skip colliders under a nearer registered body.
        const Rigidbody* nearest = nullptr;
        for (const GameObject* g = &c->GetGameObject(); g; g = g->ParentObject())
            if (const Rigidbody* r = g->GetComponent<Rigidbody>(); r && r->_registered) {
                nearest = r;
                break;
            }
        if (nearest != &body) continue;
        RemoveCollider(*c, false);
        AddCollider(*c);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body._registered) return;
    body._registered = false;
    for (Joint* j : std::vector<Joint*>(body._joints)) j->Release();
    if (body._body) _world->removeRigidBody(body._body.get());
    // Colliders that leave with the body end their contacts (told once the body is gone).
    std::vector<Collider*> moving = body._colliders;
    moving.insert(moving.end(), body._triggers.begin(), body._triggers.end());
    std::vector<Contact> ended;
    for (Collider* c : moving)
        if (c->IsDestroying() || !c->IsActiveAndEnabled()) TakePairsOf(*c, ended);
    // Take the colliders off without rebuilding the body they are leaving.
    for (Collider* c : body._colliders) {
        c->_registered = false;
        c->_body = nullptr;
        c->_childIndex = -1;
        c->_shape.reset();
    }
    body._colliders.clear();
    for (Collider* c : std::vector<Collider*>(body._triggers)) RemoveCollider(*c, false);
    body._triggers.clear();
    body._body.reset();
    body._compound.reset();
    body._hasKinematicTarget = false;
    const std::size_t i = body._worldIndex;
    _bodies[i] = _bodies.back();
    _bodies[i]->_worldIndex = i;
    _bodies.pop_back();
    body._worldIndex = SIZE_MAX;
    _writeOrderDirty = true;
    // Colliders that stay become static (or join a body further up).
    for (Collider* c : moving)
        if (!c->IsDestroying() && c->IsActiveAndEnabled()) AddCollider(*c);
    DeliverExits(ended);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._registered) return;
    c._registered = true;
    c._shapeDirty = true;
    Rigidbody* body = nullptr;
    if (!IsCharacterController(c))
        for (const GameObject* g = &c.GetGameObject(); g && !body; g = g->ParentObject())
            if (Rigidbody* r = g->GetComponent<Rigidbody>(); r && r->_registered) body = r;
    if (body && !c._isTrigger && !c.CanBeDynamic()) {
        Log::Warning("A triangle-mesh collider cannot move with a body; it stays static", &c);
        body = nullptr;
    }
    c._body = body;
    if (body && !c._isTrigger) {
        c._childIndex = int(body->_colliders.size());
        body->_colliders.push_back(&c);
        body->_shapeDirty = true;
        return;
    }
    if (body) body->_triggers.push_back(&c);
    c._worldIndex = _ownObjects.size();
    _ownObjects.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) { RemoveCollider(c, true); }

void PhysicsWorld::RemoveCollider(Collider& c, bool endContacts) {
    if (!c._registered) return;
    if (endContacts) ExitPairsOf(c);
    if (!c._registered) return;  // an exit callback removed it already
    c._registered = false;
    Rigidbody* body = c._body;
    if (body && c._childIndex >= 0) {  // part of the body's shape (the trigger flag may just have changed)
        std::erase(body->_colliders, &c);
        for (std::size_t i = 0; i < body->_colliders.size(); ++i) body->_colliders[i]->_childIndex = int(i);
        // The compound points at this collider's shape: rebuild it before the shape goes.
        if (body->_body) {
            if (body->IsDestroying()) {
                _world->removeRigidBody(body->_body.get());
                if (!body->_emptyShape) body->_emptyShape = std::make_unique<btEmptyShape>();
                body->_body->setCollisionShape(body->_emptyShape.get());
                body->_compound.reset();
                body->_shapeDirty = true;
                _world->addRigidBody(body->_body.get());
            } else {
                RebuildBody(*body);
            }
        }
    } else {
        if (body) std::erase(body->_triggers, &c);
        if (c._object) _world->removeCollisionObject(c._object.get());
        if (c._worldIndex < _ownObjects.size() && _ownObjects[c._worldIndex] == &c) {
            const std::size_t i = c._worldIndex;
            _ownObjects[i] = _ownObjects.back();
            _ownObjects[i]->_worldIndex = i;
            _ownObjects.pop_back();
        }
        c._worldIndex = SIZE_MAX;
    }
    c._object.reset();
    c._shape.reset();
    c._body = nullptr;
    c._childIndex = -1;
}

void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint._registered) return;
    joint._registered = true;
    joint._dirty = true;
    joint._worldIndex = _joints.size();
    _joints.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    if (!joint._registered) return;
    joint.Release();
    joint._registered = false;
    const std::size_t i = joint._worldIndex;
    _joints[i] = _joints.back();
    _joints[i]->_worldIndex = i;
    _joints.pop_back();
    joint._worldIndex = SIZE_MAX;
}

// ---- building Bullet objects --------------------------------------------------------------

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    const PhysicsSettings& settings = Physics::Settings();
    for (Joint* j : std::vector<Joint*>(body._joints)) j->Release();
    if (body._body) _world->removeRigidBody(body._body.get());

    Transform& t = body.GetTransform();
    const Vector3 position = t.GetPosition();
    const Quaternion rotation = t.GetRotation();
    const Quaternion inverseRotation = glm::inverse(rotation);

    // Shapes, each in the body's unscaled frame.
    btCollisionShape* shape = nullptr;
    body._compound.reset();
    body._comPosition = Vector3(0.0f);
    body._comRotation = kQuaternionIdentity;
    btVector3 inertia(1, 1, 1);
    for (Collider* c : body._colliders) {
        const Transform& ct = c->GetTransform();
        c->_syncedScale = ct.GetLossyScale();
        c->_shape = c->CreateShape(c->_syncedScale);
        c->_shapeDirty = false;
        c->_syncedStamp = ct.ChangeStamp();
    }
    const bool single = body._colliders.size() == 1 && &body._colliders[0]->GetGameObject() == &body.GetGameObject() &&
                        body._colliders[0]->_center == Vector3(0.0f);
    if (body._colliders.empty()) {
        if (!body._emptyShape) body._emptyShape = std::make_unique<btEmptyShape>();
        shape = body._emptyShape.get();
        inertia = btVector3(0.1f, 0.1f, 0.1f);  // a solid ball of radius 0.5 per kilogram
    } else if (single) {
        shape = body._colliders[0]->_shape.get();
        shape->calculateLocalInertia(1.0f, inertia);
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, int(body._colliders.size()));
        std::vector<btScalar> masses;
        for (Collider* c : body._colliders) {
            const Transform& ct = c->GetTransform();
            const Vector3 center = ct.TransformPoint(c->_center);
            const btTransform local = ToBt(inverseRotation * (center - position), inverseRotation * ct.GetRotation());
            compound->addChildShape(local, c->_shape.get());
            btVector3 mn, mx;
            c->_shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 size = mx - mn;
            masses.push_back(std::max(size.x() * size.y() * size.z(), btScalar(1e-6)));
        }
        // Centre of mass and principal axes of the colliders, by volume, scaled to one kilogram.
        btScalar total = 0;
        for (btScalar m : masses) total += m;
        for (btScalar& m : masses) m /= total;
        btTransform principal;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform inverse = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, inverse * compound->getChildTransform(i), false);
        compound->recalculateLocalAabb();
        body._comPosition = FromBt(principal.getOrigin());
        body._comRotation = FromBt(principal.getRotation());
        shape = compound.get();
        body._compound = std::move(compound);
    }
    for (int i = 0; i < 3; ++i)
        if (!(inertia[i] > 0) || !std::isfinite(inertia[i])) inertia[i] = 0.1f;
    body._inertia = FromBt(inertia);

    const btTransform pose = ToBt(position + rotation * body._comPosition, rotation * body._comRotation);
    if (!body._body) {
        btRigidBody::btRigidBodyConstructionInfo info(body._mass, nullptr, shape, inertia * body._mass);
        info.m_startWorldTransform = pose;
        body._body = std::make_unique<btRigidBody>(info);
        body._body->setLinearVelocity(ToBt(body._pendingVelocity));
        body._body->setAngularVelocity(ToBt(body._pendingAngularVelocity));
    } else {
        body._body->setCollisionShape(shape);
        body._body->setWorldTransform(pose);
        body._body->setInterpolationWorldTransform(pose);
    }
    btRigidBody& rb = *body._body;
    rb.setUserPointer(&body);
    rb.setUserIndex(kBodyTag);
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body._isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    if (!body._colliders.empty()) {
        rb.setFriction(body._colliders[0]->_material.dynamicFriction);
        rb.setRestitution(body._colliders[0]->_material.bounciness);
    }
    rb.setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
    body.ApplyMassProperties();
    body.ApplyDamping(_lastStep);
    _world->addRigidBody(&rb);
    if (body._isKinematic) {
        rb.setActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    if (!body._useGravity) {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    } else {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(settings.gravity));
    }
    body._syncedStamp = t.ChangeStamp();
    body._syncedLayer = body.GetGameObject().GetLayer();
    body._shapeDirty = false;
    body._hasKinematicTarget = false;
    // Joints are rebuilt against the new centre of mass in the same sync.
    for (Joint* j : _joints) j->_dirty = j->_dirty || j->_constraints.empty();
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    const Transform& t = c.GetTransform();
    if (c._object) _world->removeCollisionObject(c._object.get());
    c._syncedScale = t.GetLossyScale();
    c._shape = c.CreateShape(c._syncedScale);
    if (!c._object) c._object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c._object;
    o.setCollisionShape(c._shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kColliderTag);
    o.setFriction(c._material.dynamicFriction);
    o.setRestitution(c._material.bounciness);
    const bool follows = c._body != nullptr || IsCharacterController(c);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setWorldTransform(ToBt(t.GetPosition() + t.GetRotation() * (c._center * c._syncedScale), t.GetRotation()));
    _world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Static objects never wake on their own; moving ones must stay awake to meet sleepers.
    o.forceActivationState(follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c._syncedStamp = t.ChangeStamp();
    c._syncedLayer = c.GetGameObject().GetLayer();
    c._shapeDirty = false;
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    SyncOwnObjects();
    SyncBodies();
    for (std::size_t i = 0; i < _joints.size(); ++i) {
        Joint* j = _joints[i];
        if (j->_dirty && !j->_broken) j->Build(*this);
    }
}

void PhysicsWorld::SyncOwnObjects() {
    for (std::size_t i = 0; i < _ownObjects.size(); ++i) {
        Collider& c = *_ownObjects[i];
        const Transform& t = c.GetTransform();
        if (c._shapeDirty || !c._object || (t.ChangeStamp() != c._syncedStamp && t.GetLossyScale() != c._syncedScale)) {
            RebuildCollider(c);
            continue;
        }
        if (c.GetGameObject().GetLayer() != c._syncedLayer) {
            c._syncedLayer = c.GetGameObject().GetLayer();
            Refilter(*c._object);
        }
        if (t.ChangeStamp() == c._syncedStamp) continue;
        c._syncedStamp = t.ChangeStamp();
        const Vector3 p = t.GetPosition() + t.GetRotation() * (c._center * c._syncedScale);
        if (!bullet::IsFinite(p) || !bullet::IsFinite(t.GetRotation())) continue;
        c._object->setWorldTransform(ToBt(p, t.GetRotation()));
        _world->updateSingleAabb(c._object.get());
    }
}

void PhysicsWorld::SyncBodies() {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody& b = *_bodies[i];
        Transform& t = b.GetTransform();
        if (t.ChangeStamp() != b._syncedStamp && (!bullet::IsFinite(t.GetPosition()) || !bullet::IsFinite(t.GetRotation()))) {
            Log::Error("A transform with a non-finite pose was not passed to its body", &b);
            b._syncedStamp = t.ChangeStamp();
            continue;
        }
        if (!b._shapeDirty && b._body && t.ChangeStamp() != b._syncedStamp) {
            for (Collider* c : b._colliders)
                if (c->GetTransform().GetLossyScale() != c->_syncedScale) b._shapeDirty = true;
        }
        if (b._shapeDirty || !b._body) {
            RebuildBody(b);
            _writeOrderDirty = true;
            continue;
        }
        btRigidBody& rb = *b._body;
        if (b.GetGameObject().GetLayer() != b._syncedLayer) {
            b._syncedLayer = b.GetGameObject().GetLayer();
            Refilter(rb);
        }
        if (t.GetParent() != b._syncedParent) {
            b._syncedParent = t.GetParent();
            _writeOrderDirty = true;
        }
        if (b._isKinematic && b._hasKinematicTarget) {
            // Bullet derives the kinematic velocity from the move over the step.
            rb.setWorldTransform(ToBt(b._kinematicTargetPosition + b._kinematicTargetRotation * b._comPosition,
                                      b._kinematicTargetRotation * b._comRotation));
            continue;
        }
        if (t.ChangeStamp() == b._syncedStamp) continue;
        b._syncedStamp = t.ChangeStamp();
        const Vector3 p = t.GetPosition();
        const Quaternion r = t.GetRotation();
        // Code moved the transform: teleport, keeping the velocity.
        const btTransform pose = ToBt(p + r * b._comPosition, r * b._comRotation);
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        b.Activate();
    }
}

void PhysicsWorld::SortWriteOrder() {
    _writeOrder = _bodies;
    for (Rigidbody* b : _writeOrder) b->_depth = Depth(b->GetTransform());
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
    _writeOrderDirty = false;
}

void PhysicsWorld::WriteBack() {
    if (_writeOrderDirty) SortWriteOrder();
    for (Rigidbody* b : _writeOrder) {
        if (!b->_body) continue;
        btRigidBody& rb = *b->_body;
        Transform& t = b->GetTransform();
        if (b->_isKinematic) {
            if (!b->_hasKinematicTarget) continue;
            b->_hasKinematicTarget = false;
            t.SetPositionAndRotation(b->_kinematicTargetPosition, b->_kinematicTargetRotation);
            b->_syncedStamp = t.ChangeStamp();
            continue;
        }
        const btTransform& com = rb.getWorldTransform();
        const bool finite = bullet::IsFinite(com) && bullet::IsFinite(rb.getLinearVelocity()) &&
                            bullet::IsFinite(rb.getAngularVelocity()) && com.getOrigin().length2() < kMaxCoordinate * kMaxCoordinate;
        if (!finite || rb.getActivationState() == DISABLE_SIMULATION) {
            // Put it back where its transform still is, at rest (Bullet may have switched it off).
            Log::Error("Physics: '" + b->GetGameObject().GetName() +
                           "' left the simulation's range (non-finite or runaway state); reset to its last pose and stopped",
                       b);
            const bool transformFinite = bullet::IsFinite(t.GetPosition()) && bullet::IsFinite(t.GetRotation());
            const Vector3 p = transformFinite ? t.GetPosition() : Vector3(0.0f);
            const Quaternion r = transformFinite ? t.GetRotation() : kQuaternionIdentity;
            if (!transformFinite) t.SetPositionAndRotation(p, r);
            b->_syncedStamp = t.ChangeStamp();
            const btTransform pose = ToBt(p + r * b->_comPosition, r * b->_comRotation);
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.clearForces();
            rb.forceActivationState(ACTIVE_TAG);
            _world->updateSingleAabb(&rb);
            continue;
        }
        if (!rb.isActive()) continue;
        const btScalar maxW = b->_maxAngularVelocity;
        const btScalar w2 = rb.getAngularVelocity().length2();
        if (w2 > maxW * maxW) rb.setAngularVelocity(rb.getAngularVelocity() * (maxW / std::sqrt(w2)));
        const Quaternion r = FromBt(com.getRotation()) * glm::inverse(b->_comRotation);
        const Vector3 p = FromBt(com.getOrigin()) - r * b->_comPosition;
        t.SetPositionAndRotation(p, glm::normalize(r));
        b->_syncedStamp = t.ChangeStamp();
    }
}

void PhysicsWorld::Step(float step) {
    if (!(step > 0.0f) || !std::isfinite(step)) return;
    if (_dispatching) {
        Log::Error("Physics: a step was asked for from inside a physics callback; ignored");
        return;
    }
    Sync();
    if (step != _lastStep) {
        _lastStep = step;
        for (Rigidbody* b : _bodies)
            if (b->_body) b->ApplyDamping(step);
    } else {
        for (Rigidbody* b : _bodies)
            if (b->_body && b->_dampingStep != step) b->ApplyDamping(step);
    }
    _inStep = true;
    _world->stepSimulation(step, 0, step);
    ++_stepCount;
    WriteBack();
    CollectBreaks();
    CollectContacts();
    _inStep = false;
    _dispatching = true;
    Dispatch();
    _dispatching = false;
}

// ---- events -------------------------------------------------------------------------------

void PhysicsWorld::CollectBreaks() {
    _breaks.clear();
    for (Joint* j : _joints) {
        if (!j->_feedback || j->_constraints.empty()) continue;
        const btJointFeedback& fb = *j->_feedback;
        const btTypedConstraint& c = *j->_constraints.front();
        const Vector3 force = FromBt(fb.m_appliedForceBodyA);
        // The torque about the joint's anchor, not about the body's centre of mass.
        const btVector3 pivotWorld = j->_ownBody && j->_ownBody->_body
                                         ? ToBt(j->GetTransform().TransformPoint(j->_anchor))
                                         : c.getRigidBodyA().getCenterOfMassPosition();
        const btVector3 arm = pivotWorld - c.getRigidBodyA().getCenterOfMassPosition();
        const Vector3 torque = FromBt(fb.m_appliedTorqueBodyA - arm.cross(fb.m_appliedForceBodyA));
        j->_currentForce = force;
        j->_currentTorque = torque;
        const float f = glm::length(force);
        const float tq = glm::length(torque);
        if (f > j->_breakForce || tq > j->_breakTorque) _breaks.push_back({Ref<Joint>(j), f > j->_breakForce ? f : tq});
    }
    for (const BreakEvent& e : _breaks) {
        Joint* j = e.joint.Get();
        j->_broken = true;
        j->Release();
        j->_dirty = false;
    }
}

void PhysicsWorld::CollectContacts() {
    _events.clear();
    _points.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold& pm = *_dispatcher->getManifoldByIndexInternal(m);
        const int count = pm.getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* oa = pm.getBody0();
        const btCollisionObject* ob = pm.getBody1();
        const bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
        // Points may belong to different compound children: one event per collider pair.
        for (int first = 0; first < count; ++first) {
            const btManifoldPoint& p0 = pm.getContactPoint(first);
            if (p0.getDistance() > (trigger ? btScalar(0) : kContactOffset)) continue;
            Collider* ca = ColliderOf(oa, p0.m_index0);
            Collider* cb = ColliderOf(ob, p0.m_index1);
            if (!ca || !cb || ca == cb) continue;
            bool seenBefore = false;
            for (int k = 0; k < first && !seenBefore; ++k) {
                const btManifoldPoint& pk = pm.getContactPoint(k);
                seenBefore = pk.getDistance() <= (trigger ? btScalar(0) : kContactOffset) &&
                             ColliderOf(oa, pk.m_index0) == ca && ColliderOf(ob, pk.m_index1) == cb;
            }
            if (seenBefore) continue;
            if (!_ignored.empty() && IsIgnored(*ca, *cb)) continue;
            std::uint64_t ka = Key(*ca), kb = Key(*cb);
            const bool swapped = ka > kb;
            if (swapped) std::swap(ka, kb);
            auto [it, inserted] = _contacts.try_emplace(PairKey{ka, kb});
            Contact& contact = it->second;
            if (!inserted && contact.seenStep == _stepCount) continue;  // a second manifold of one pair
            contact.seenStep = _stepCount;
            if (inserted) {
                contact.a = swapped ? cb : ca;
                contact.b = swapped ? ca : cb;
                contact.trigger = trigger;
            }
            if (trigger && !inserted) continue;  // triggers only report enter and exit

            Event e;
            e.kind = trigger ? EventKind::TriggerEnter : inserted ? EventKind::CollisionEnter : EventKind::CollisionStay;
            e.a = ca;
            e.b = cb;
            if (!trigger) {
                e.firstPoint = std::uint32_t(_points.size());
                btVector3 impulse(0, 0, 0);
                for (int k = first; k < count; ++k) {
                    const btManifoldPoint& pk = pm.getContactPoint(k);
                    if (pk.getDistance() > kContactOffset) continue;
                    if (ColliderOf(oa, pk.m_index0) != ca || ColliderOf(ob, pk.m_index1) != cb) continue;
                    ContactPoint cp;
                    cp.point = FromBt((pk.getPositionWorldOnA() + pk.getPositionWorldOnB()) * btScalar(0.5));
                    cp.normal = FromBt(pk.m_normalWorldOnB);  // from B toward A
                    cp.separation = pk.getDistance();
                    cp.thisCollider = ca;
                    cp.otherCollider = cb;
                    _points.push_back(cp);
                    impulse += pk.m_normalWorldOnB * pk.getAppliedImpulse();
                }
                e.pointCount = std::uint32_t(_points.size()) - e.firstPoint;
                e.impulse = FromBt(impulse);
                auto velocityAt = [](const btCollisionObject* o, const btVector3& at) {
                    const btRigidBody* rb = btRigidBody::upcast(o);
                    return rb ? rb->getVelocityInLocalPoint(at - rb->getCenterOfMassPosition()) : btVector3(0, 0, 0);
                };
                const btVector3 at = ToBt(_points[e.firstPoint].point);
                e.relativeVelocity = FromBt(velocityAt(ob, at) - velocityAt(oa, at));
            }
            _events.push_back(e);
        }
    }
    // Pairs not seen this step have ended.
    for (auto it = _contacts.begin(); it != _contacts.end();) {
        Contact& c = it->second;
        if (c.seenStep == _stepCount) {
            ++it;
            continue;
        }
        if (c.a && c.b) {
            Event e;
            e.kind = c.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
            e.a = c.a;
            e.b = c.b;
            _events.push_back(e);
        }
        it = _contacts.erase(it);
    }
}

void PhysicsWorld::CollectReceivers(Collider& collider, std::vector<Ref<Component>>& out, std::uint32_t moment) {
    out.clear();
    auto add = [&](const GameObject& g) {
        for (const auto& c : g.Components())
            if ((c->GetType().Moments() & moment) && !c->IsDestroying() && c->IsActiveAndEnabled()) out.emplace_back(c.get());
    };
    add(collider.GetGameObject());
    if (Rigidbody* body = collider.GetAttachedRigidbody())
        if (&body->GetGameObject() != &collider.GetGameObject()) add(body->GetGameObject());
}

void PhysicsWorld::DeliverContact(const Event& e, bool toA) {
    Collider* self = toA ? e.a.Get() : e.b.Get();
    Collider* other = toA ? e.b.Get() : e.a.Get();
    if (!self || !other) return;
    const bool trigger = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerExit;
    // Nested deliveries (a callback disabling a collider) use their own receiver list.
    if (_receiverDepth >= _receiverStack.size()) _receiverStack.emplace_back();
    std::vector<Ref<Component>>& receivers = _receiverStack[_receiverDepth];
    CollectReceivers(*self, receivers, std::uint32_t(trigger ? Moment::Trigger : Moment::Collision));
    if (receivers.empty()) return;
    ++_receiverDepth;
    Collision collision;
    std::span<const ContactPoint> points;
    if (!trigger && e.pointCount > 0) {
        if (toA) {
            points = std::span<const ContactPoint>(_points).subspan(e.firstPoint, e.pointCount);
        } else {
            const std::size_t start = _flipped.size();
            for (std::uint32_t i = 0; i < e.pointCount; ++i) {
                ContactPoint p = _points[e.firstPoint + i];
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
                _flipped.push_back(p);
            }
            points = std::span<const ContactPoint>(_flipped).subspan(start, e.pointCount);
        }
    }
    collision._collider = other;
    collision._rigidbody = other->GetAttachedRigidbody();
    collision._contacts = points;
    collision._relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
    collision._impulse = toA ? e.impulse : -e.impulse;
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        // Either side may have gone in an earlier callback.
        if (!c || c->IsDestroying()) continue;
        if (!Object::IsAlive(self->GetId()) || !Object::IsAlive(other->GetId())) break;
        switch (e.kind) {
            case EventKind::CollisionEnter: Guarded(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); }); break;
            case EventKind::CollisionStay: Guarded(*c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); }); break;
            case EventKind::CollisionExit: Guarded(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); }); break;
            case EventKind::TriggerEnter: Guarded(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); }); break;
            case EventKind::TriggerExit: Guarded(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); }); break;
        }
    }
    --_receiverDepth;
}

void PhysicsWorld::Dispatch() {
    _flipped.clear();
    // Spans into it must not move during this dispatch; it follows the capacity of _points, not
    // its size, so it grows only when _points does.
    _flipped.reserve(_points.capacity());
    for (const BreakEvent& b : _breaks) {
        Joint* joint = b.joint.Get();
        if (!joint) continue;
        if (_receiverDepth >= _receiverStack.size()) _receiverStack.emplace_back();
        std::vector<Ref<Component>>& receivers = _receiverStack[_receiverDepth];
        receivers.clear();
        for (const auto& c : joint->GetGameObject().Components())
            if (HasMoment(c->GetType().Moments(), Moment::JointBreak) && !c->IsDestroying() && c->IsActiveAndEnabled())
                receivers.emplace_back(c.get());
        ++_receiverDepth;
        for (const Ref<Component>& r : receivers)
            if (Component* c = r.Get()) Guarded(*c, "OnJointBreak", [&] { c->OnJointBreak(b.force); });
        --_receiverDepth;
        if (Joint* still = b.joint.Get())
            if (Engine* engine = Engine::TryCurrent()) engine->Destroy(*still);
    }
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const Event e = _events[i];  // a callback may start a nested step's collection
        DeliverContact(e, true);
        DeliverContact(e, false);
    }
}

void PhysicsWorld::TakePairsOf(const Collider& collider, std::vector<Contact>& out) {
    if (_contacts.empty()) return;
    const std::uint64_t key = Key(collider);
    for (auto it = _contacts.begin(); it != _contacts.end();) {
        if (it->first.a == key || it->first.b == key) {
            out.push_back(it->second);
            it = _contacts.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorld::DeliverExits(const std::vector<Contact>& ended) {
    // Both sides learn the pair ended, except a side that is being destroyed.
    for (const Contact& c : ended) {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        if (!a || !b) continue;
        Event e;
        e.kind = c.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
        e.a = c.a;
        e.b = c.b;
        if (!a->IsDestroying()) DeliverContact(e, true);
        if (!b->IsDestroying()) DeliverContact(e, false);
    }
}

void PhysicsWorld::ExitPairsOf(Collider& collider) {
    std::vector<Contact> ended;
    TakePairsOf(collider, ended);
    DeliverExits(ended);
}

TETHER_REGISTER(PhysicsWorld) {}

}  // namespace tether
