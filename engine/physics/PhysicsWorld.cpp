#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsAccess.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// Beyond this distance from the origin a body counts as blown up.
constexpr btScalar kMaxCoordinate = 1e6f;

// The current engine's world. A handle, not a pointer: it reads empty once the world is gone.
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
    const Collider* a = BodyBuilder::ColliderOf(w0->getCollisionObject(), index0);
    const Collider* b = BodyBuilder::ColliderOf(w1->getCollisionObject(), index1);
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

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) ++d;
    return d;
}

// The Bullet object a collider touches with: its own, or its body's.
btCollisionObject* ObjectOf(const Collider& c) {
    const ColliderLink& link = ColliderAccess::Link(c);
    if (link.object) return link.object.get();
    if (link.body) return RigidbodyAccess::Link(*link.body).body.get();
    return nullptr;
}

// A world scale read back from a turned hierarchy wobbles in its last bits every time code
// moves it (a kinematic rig posed each frame): only a real change rebuilds the shape.
bool ScaleChanged(const Vector3& now, const Vector3& built) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(now[i] - built[i]) > 1e-5f * std::max(std::fabs(now[i]), std::fabs(built[i]))) return true;
    return false;
}

}  // namespace

// ---- lifetime -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<PresizedSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get())),
      _filter(std::make_unique<Filter>(this)),
      _builder(std::make_unique<BodyBuilder>(*_world)) {
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static objects move only when code moves them; their boxes are refreshed then.
    _world->setForceUpdateAllAabbs(false);
    // Friction along both directions of the surface. With one, a contact resists only along
    // the way it slid last, and a body that rocks on its contacts creeps sideways.
    _world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    gContactAddedCallback = &OnContactAdded;
    ApplySettings();
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered leaves the simulation before Bullet's objects go.
    for (Joint* j : std::vector<Joint*>(_joints)) {
        JointAccess::Release(*j);
        JointAccess::Link(*j).registered = false;
    }
    for (Collider* c : std::vector<Collider*>(_ownObjects)) {
        ColliderLink& link = ColliderAccess::Link(*c);
        if (link.object) _world->removeCollisionObject(link.object.get());
        link.object.reset();
        link.registered = false;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) {
        RigidbodyLink& link = RigidbodyAccess::Link(*b);
        if (link.body) _world->removeRigidBody(link.body.get());
        for (Collider* c : link.colliders) {
            ColliderLink& cl = ColliderAccess::Link(*c);
            cl.body = nullptr;
            cl.registered = false;
            cl.shape.reset();
        }
        link.colliders.clear();
        link.triggers.clear();
        link.body.reset();
        link.compound.reset();
        link.registered = false;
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
    world._stepSubscription = engine->PhysicsStep().SubscribeScoped([&world](float step) { world.Step(step); });
    world._unloadSubscription = engine->SceneUnloaded().SubscribeScoped([&world](Scene&) { world.ForgetHistoryIfEmpty(); });
    sCurrent = &world;
    return &world;
}

void PhysicsWorld::SetSettings(const PhysicsSettings& settings, bool refilter) {
    _settings = settings;
    ApplySettings();
    if (refilter) RefilterAll();
}

void PhysicsWorld::ApplySettings() {
    _world->setGravity(ToBt(_settings.gravity));
    _world->getSolverInfo().m_numIterations = std::max(1, _settings.defaultSolverIterations);
    for (Rigidbody* b : _bodies) BodyBuilder::ApplySettings(*b, _settings);
}

// ---- filtering ----------------------------------------------------------------------------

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
        if (const Rigidbody* body = BodyBuilder::BodyOf(o)) {
            const RigidbodyLink& link = RigidbodyAccess::Link(*body);
            if (link.outOfRange) return false;
            s.body = body;
            s.layer = body->GetGameObject().GetLayer();
            s.dynamic = !body->IsKinematic();
            s.moves = true;
            if (link.colliders.size() == 1) s.single = link.colliders.front();
            else s.list = &link.colliders;
            return true;
        }
        if (const Collider* own = BodyBuilder::OwnColliderOf(o)) {
            s.single = own;
            s.body = own->GetAttachedRigidbody();
            s.layer = own->GetGameObject().GetLayer();
            s.trigger = own->IsTrigger();
            s.moves = s.body != nullptr || BodyBuilder::IsCharacterController(*own);
            return true;
        }
        return false;
    };
    Side x, y;
    if (!classify(a, x) || !classify(b, y)) return false;
    if (x.body && x.body == y.body) return false;
    if (!Collides(_settings, x.layer, y.layer)) return false;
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
    const ColliderPair pair = ColliderPair::Of(a, b);
    // Every ragdoll excludes its own bones from each other, level after level: the pairs of
    // colliders gone with their scenes are dropped whenever the set has doubled since the last
    // sweep, so it stays the size of what is alive.
    if (ignore && _ignored.size() >= _ignoredSweepAt) {
        std::erase_if(_ignored, [](const ColliderPair& p) { return !p.Alive(); });
        _ignoredSweepAt = std::max(kFirstIgnoredSweep, _ignored.size() * 2);
    }
    const bool changed = ignore ? _ignored.insert(pair).second : _ignored.erase(pair) > 0;
    if (!changed) return;
    // Pairs already touching were admitted before: filter the two objects again.
    if (btCollisionObject* o = ObjectOf(a)) Refilter(*o);
    if (btCollisionObject* o = ObjectOf(b)) Refilter(*o);
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    return !_ignored.empty() && _ignored.count(ColliderPair::Of(a, b)) > 0;
}

void PhysicsWorld::Refilter(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) _world->refreshBroadphaseProxy(&object);
}

void PhysicsWorld::RefilterAll() {
    for (Rigidbody* b : _bodies)
        if (btRigidBody* rb = RigidbodyAccess::Link(*b).body.get()) Refilter(*rb);
    for (Collider* c : _ownObjects)
        if (btCollisionObject* o = ColliderAccess::Link(*c).object.get()) Refilter(*o);
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    if (link.registered) return;
    link.registered = true;
    link.worldIndex = _bodies.size();
    _bodies.push_back(&body);
    link.shapeDirty = true;
    _writeOrderDirty = true;
    auto registered = [](const Rigidbody* r) { return r && RigidbodyAccess::Link(*r).registered; };
    // Colliders below that are not under a nearer body join this one.
    std::vector<Collider*> found;
    body.GetGameObject().WalkDown(false, [&](const GameObject& g) {
        Rigidbody* own = g.GetComponent<Rigidbody>();
        if (own != &body && registered(own)) return true;  // that subtree belongs to another body
        g.GetComponents(found);
        return true;
    });
    for (Collider* c : found) {
        const ColliderLink& cl = ColliderAccess::Link(*c);
        if (!cl.registered || cl.body == &body) continue;
        // Skip colliders under a nearer registered body.
        const Rigidbody* nearest = nullptr;
        for (const GameObject* g = &c->GetGameObject(); g; g = g->ParentObject())
            if (const Rigidbody* r = g->GetComponent<Rigidbody>(); registered(r)) {
                nearest = r;
                break;
            }
        if (nearest != &body) continue;
        RemoveCollider(*c, false);
        AddCollider(*c);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    if (!link.registered) return;
    link.registered = false;
    RemovalScratch scratch = std::move(_removal);
    scratch.joints.assign(link.joints.begin(), link.joints.end());
    for (Joint* j : scratch.joints) JointAccess::Release(*j);
    if (link.body) _world->removeRigidBody(link.body.get());
    // Colliders that leave with the body end their contacts (told once the body is gone).
    std::vector<Collider*>& moving = scratch.moving;
    moving.assign(link.colliders.begin(), link.colliders.end());
    moving.insert(moving.end(), link.triggers.begin(), link.triggers.end());
    std::vector<ContactTracker::Contact>& ended = scratch.ended;
    ended.clear();
    for (Collider* c : moving)
        if (c->IsDestroying() || !c->IsActiveAndEnabled()) _contacts.TakePairsOf(*c, ended);
    // Take the colliders off without rebuilding the body they are leaving.
    for (Collider* c : link.colliders) {
        ColliderLink& cl = ColliderAccess::Link(*c);
        cl.registered = false;
        cl.body = nullptr;
        cl.childIndex = -1;
        cl.shape.reset();
    }
    link.colliders.clear();
    scratch.triggers.assign(link.triggers.begin(), link.triggers.end());
    for (Collider* c : scratch.triggers) RemoveCollider(*c, false);
    link.triggers.clear();
    link.body.reset();
    link.compound.reset();
    link.hasKinematicTarget = false;
    link.outOfRange = false;
    const std::size_t i = link.worldIndex;
    _bodies[i] = _bodies.back();
    RigidbodyAccess::Link(*_bodies[i]).worldIndex = i;
    _bodies.pop_back();
    link.worldIndex = SIZE_MAX;
    _writeOrderDirty = true;
    // Colliders that stay become static (or join a body further up).
    for (Collider* c : moving)
        if (!c->IsDestroying() && c->IsActiveAndEnabled()) AddCollider(*c);
    _contacts.DeliverExits(ended);
    _removal = std::move(scratch);
}

void PhysicsWorld::AddCollider(Collider& c) {
    ColliderLink& link = ColliderAccess::Link(c);
    if (link.registered) return;
    link.registered = true;
    link.shapeDirty = true;
    Rigidbody* body = nullptr;
    if (!BodyBuilder::IsCharacterController(c))
        for (const GameObject* g = &c.GetGameObject(); g && !body; g = g->ParentObject())
            if (Rigidbody* r = g->GetComponent<Rigidbody>(); r && RigidbodyAccess::Link(*r).registered) body = r;
    if (body && !c.IsTrigger() && !ColliderAccess::CanBeDynamic(c)) {
        Log::Warning("A triangle-mesh collider cannot move with a body; it stays static", &c);
        body = nullptr;
    }
    link.body = body;
    if (body && !c.IsTrigger()) {
        RigidbodyLink& bl = RigidbodyAccess::Link(*body);
        link.childIndex = int(bl.colliders.size());
        bl.colliders.push_back(&c);
        bl.shapeDirty = true;
        return;
    }
    if (body) RigidbodyAccess::Link(*body).triggers.push_back(&c);
    link.worldIndex = _ownObjects.size();
    _ownObjects.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) { RemoveCollider(c, true); }

void PhysicsWorld::RemoveCollider(Collider& c, bool endContacts) {
    ColliderLink& link = ColliderAccess::Link(c);
    if (!link.registered) return;
    if (endContacts) _contacts.ExitPairsOf(c);
    if (!link.registered) return;  // an exit callback removed it already
    link.registered = false;
    Rigidbody* body = link.body;
    if (body && link.childIndex >= 0) {  // part of the body's shape (the trigger flag may just have changed)
        RigidbodyLink& bl = RigidbodyAccess::Link(*body);
        std::erase(bl.colliders, &c);
        for (std::size_t i = 0; i < bl.colliders.size(); ++i) ColliderAccess::Link(*bl.colliders[i]).childIndex = int(i);
        // The compound points at this collider's shape: rebuild it before the shape goes.
        if (bl.body) {
            if (body->IsDestroying()) _builder->EmptyBody(*body);
            else RebuildBody(*body);
        }
    } else {
        if (body) std::erase(RigidbodyAccess::Link(*body).triggers, &c);
        if (link.object) _world->removeCollisionObject(link.object.get());
        if (link.worldIndex < _ownObjects.size() && _ownObjects[link.worldIndex] == &c) {
            const std::size_t i = link.worldIndex;
            _ownObjects[i] = _ownObjects.back();
            ColliderAccess::Link(*_ownObjects[i]).worldIndex = i;
            _ownObjects.pop_back();
        }
        link.worldIndex = SIZE_MAX;
    }
    link.object.reset();
    link.shape.reset();
    link.body = nullptr;
    link.childIndex = -1;
}

void PhysicsWorld::AddJoint(Joint& joint) {
    JointLink& link = JointAccess::Link(joint);
    if (link.registered) return;
    link.registered = true;
    link.dirty = true;
    link.worldIndex = _joints.size();
    _joints.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    JointLink& link = JointAccess::Link(joint);
    if (!link.registered) return;
    JointAccess::Release(joint);
    link.registered = false;
    const std::size_t i = link.worldIndex;
    _joints[i] = _joints.back();
    JointAccess::Link(*_joints[i]).worldIndex = i;
    _joints.pop_back();
    link.worldIndex = SIZE_MAX;
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    // Joints refer to the old centre of mass: out first, rebuilt against the new one in the
    // same sync.
    for (Joint* j : std::vector<Joint*>(RigidbodyAccess::Link(body).joints)) JointAccess::Release(*j);
    _builder->BuildBody(body, _settings, _lastStep);
    for (Joint* j : _joints)
        if (!JointAccess::IsBuilt(*j)) JointAccess::Link(*j).dirty = true;
}

void PhysicsWorld::Sync() {
    SyncOwnObjects();
    SyncBodies();
    for (std::size_t i = 0; i < _joints.size(); ++i) {
        Joint* j = _joints[i];
        if (JointAccess::Link(*j).dirty && !j->IsBroken()) JointAccess::Build(*j, *this);
    }
}

void PhysicsWorld::SyncOwnObjects() {
    for (std::size_t i = 0; i < _ownObjects.size(); ++i) {
        Collider& c = *_ownObjects[i];
        ColliderLink& link = ColliderAccess::Link(c);
        const Transform& t = c.GetTransform();
        if (link.shapeDirty || !link.object ||
            (t.ChangeStamp() != link.syncedStamp && ScaleChanged(t.GetLossyScale(), link.syncedScale))) {
            _builder->BuildCollider(c);
            continue;
        }
        if (c.GetGameObject().GetLayer() != link.syncedLayer) {
            link.syncedLayer = c.GetGameObject().GetLayer();
            Refilter(*link.object);
        }
        if (t.ChangeStamp() == link.syncedStamp) continue;
        link.syncedStamp = t.ChangeStamp();
        const Vector3 p = t.GetPosition() + t.GetRotation() * (c.GetCenter() * link.syncedScale);
        if (!bullet::IsFinite(p) || !bullet::IsFinite(t.GetRotation())) continue;
        link.object->setWorldTransform(ToBt(p, t.GetRotation()));
        _world->updateSingleAabb(link.object.get());
    }
}

void PhysicsWorld::SyncBodies() {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody& b = *_bodies[i];
        RigidbodyLink& link = RigidbodyAccess::Link(b);
        Transform& t = b.GetTransform();
        if (t.ChangeStamp() != link.syncedStamp && (!bullet::IsFinite(t.GetPosition()) || !bullet::IsFinite(t.GetRotation()))) {
            Log::Error("A transform with a non-finite pose was not passed to its body", &b);
            link.syncedStamp = t.ChangeStamp();
            continue;
        }
        if (!link.shapeDirty && link.body && t.ChangeStamp() != link.syncedStamp) {
            for (Collider* c : link.colliders)
                if (ScaleChanged(c->GetTransform().GetLossyScale(), ColliderAccess::Link(*c).syncedScale))
                    link.shapeDirty = true;
        }
        if (link.shapeDirty || !link.body) {
            RebuildBody(b);
            _writeOrderDirty = true;
            continue;
        }
        btRigidBody& rb = *link.body;
        if (b.GetGameObject().GetLayer() != link.syncedLayer) {
            link.syncedLayer = b.GetGameObject().GetLayer();
            Refilter(rb);
        }
        if (t.GetParent() != link.syncedParent) {
            link.syncedParent = t.GetParent();
            _writeOrderDirty = true;
        }
        if (link.outOfRange && b.IsKinematic()) Readmit(b);  // moved by code only: it cannot run away
        if (b.IsKinematic() && link.hasKinematicTarget) {
            // Bullet derives the kinematic velocity from the move over the step.
            rb.setWorldTransform(ToBt(link.kinematicTargetPosition + link.kinematicTargetRotation * link.comPosition,
                                      link.kinematicTargetRotation * link.comRotation));
            continue;
        }
        if (t.ChangeStamp() == link.syncedStamp) continue;
        link.syncedStamp = t.ChangeStamp();
        if (link.outOfRange) Readmit(b);
        const Vector3 p = t.GetPosition();
        const Quaternion r = t.GetRotation();
        // Code moved the transform: teleport, keeping the velocity.
        const btTransform pose = ToBt(p + r * link.comPosition, r * link.comRotation);
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        b.WakeUp();
    }
}

void PhysicsWorld::SortWriteOrder() {
    _writeOrder = _bodies;
    for (Rigidbody* b : _writeOrder) RigidbodyAccess::Link(*b).depth = Depth(b->GetTransform());
    // Bodies of one depth keep their world order. Not std::stable_sort: its buffer would be an
    // allocation whenever a body comes or goes.
    std::sort(_writeOrder.begin(), _writeOrder.end(), [](const Rigidbody* a, const Rigidbody* b) {
        const RigidbodyLink& la = RigidbodyAccess::Link(*a);
        const RigidbodyLink& lb = RigidbodyAccess::Link(*b);
        return la.depth != lb.depth ? la.depth < lb.depth : la.worldIndex < lb.worldIndex;
    });
    _writeOrderDirty = false;
}

void PhysicsWorld::WriteBack() {
    if (_writeOrderDirty) SortWriteOrder();
    for (Rigidbody* b : _writeOrder) {
        RigidbodyLink& link = RigidbodyAccess::Link(*b);
        if (!link.body) continue;
        btRigidBody& rb = *link.body;
        Transform& t = b->GetTransform();
        if (b->IsKinematic()) {
            if (!link.hasKinematicTarget) continue;
            link.hasKinematicTarget = false;
            t.SetPositionAndRotation(link.kinematicTargetPosition, link.kinematicTargetRotation);
            link.syncedStamp = t.ChangeStamp();
            continue;
        }
        if (link.outOfRange) {
            HoldAtRest(*b);  // whatever touched it since (a force, a velocity) is undone
            continue;
        }
        const btTransform& com = rb.getWorldTransform();
        const bool finite = bullet::IsFinite(com) && bullet::IsFinite(rb.getLinearVelocity()) && bullet::IsFinite(rb.getAngularVelocity());
        const bool inRange = finite && com.getOrigin().length2() < kMaxCoordinate * kMaxCoordinate;
        // Bullet itself switches off a body whose box overflows.
        if (!inRange || rb.getActivationState() == DISABLE_SIMULATION) {
            PutToRest(*b, !finite    ? "its state is no longer finite"
                          : !inRange ? "its centre passed 1e6 m from the origin"
                                     : "its bounds overflowed");
            continue;
        }
        if (!rb.isActive()) continue;
        const btScalar maxW = b->GetMaxAngularVelocity();
        const btScalar w2 = rb.getAngularVelocity().length2();
        if (w2 > maxW * maxW) rb.setAngularVelocity(rb.getAngularVelocity() * (maxW / std::sqrt(w2)));
        const Quaternion r = FromBt(com.getRotation()) * glm::inverse(link.comRotation);
        const Vector3 p = FromBt(com.getOrigin()) - r * link.comPosition;
        t.SetPositionAndRotation(p, glm::normalize(r));
        link.syncedStamp = t.ChangeStamp();
    }
}

// A runaway body is reported once and taken out: left to run, it pulls at its joints and is
// caught again every step. Stopping it where it last stood keeps its object, its joints and
// whatever refers to it as they are, which removing it would not; code that moves it brings it back.
void PhysicsWorld::PutToRest(Rigidbody& body, const char* why) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    Transform& t = body.GetTransform();
    if (!bullet::IsFinite(t.GetPosition()) || !bullet::IsFinite(t.GetRotation()))
        t.SetPositionAndRotation(Vector3(0.0f), kQuaternionIdentity);
    link.syncedStamp = t.ChangeStamp();
    link.outOfRange = true;
    const Vector3 p = t.GetPosition();
    char at[96];
    std::snprintf(at, sizeof at, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    Log::Error("Physics: '" + body.GetGameObject().GetName() + "' left the simulation's range (" + why +
                   "); it rests at its last pose " + at + ", out of the simulation, until code moves it",
               &body);
    HoldAtRest(body);
    Refilter(*link.body);  // its contacts end
}

void PhysicsWorld::Readmit(Rigidbody& body) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    link.outOfRange = false;
    link.body->forceActivationState(body.IsKinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    Refilter(*link.body);
}

void PhysicsWorld::HoldAtRest(Rigidbody& body) {
    RigidbodyLink& link = RigidbodyAccess::Link(body);
    btRigidBody& rb = *link.body;
    const Transform& t = body.GetTransform();
    const btTransform pose = ToBt(t.GetPosition() + t.GetRotation() * link.comPosition, t.GetRotation() * link.comRotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    rb.forceActivationState(DISABLE_SIMULATION);
    _world->updateSingleAabb(&rb);
}

void PhysicsWorld::Step(float step) {
    if (!(step > 0.0f) || !std::isfinite(step)) return;
    if (_dispatching) {
        Log::Error("Physics: a step was asked for from inside a physics callback; ignored");
        return;
    }
    Sync();
    const bool newLength = step != _lastStep;
    _lastStep = step;
    for (Rigidbody* b : _bodies) {
        const RigidbodyLink& link = RigidbodyAccess::Link(*b);
        if (link.body && (newLength || link.dampingStep != step)) RigidbodyAccess::ApplyDamping(*b, step);
    }
    _inStep = true;
    _world->stepSimulation(step, 0, step);
    ++_stepCount;
    WriteBack();
    CollectBreaks();
    _contacts.Collect(*_dispatcher, _stepCount, *this);
    _inStep = false;
    _dispatching = true;
    _contacts.Dispatch(_breaks);
    _dispatching = false;
}

void PhysicsWorld::ForgetHistoryIfEmpty() {
    if (_world->getNumCollisionObjects() != 0 || !_bodies.empty() || !_ownObjects.empty() || !_joints.empty()) return;
    // The broadphase's trees, proxy ids and incremental cursors decide the order in which pairs
    // are found, and so the order the solver meets them in; the solver's seed is history too.
    _broadphase->resetPool(_dispatcher.get());
    _solver->reset();
}

void PhysicsWorld::CollectBreaks() {
    _breaks.clear();
    for (Joint* j : _joints) {
        if (const std::optional<float> force = JointAccess::ReadReaction(*j)) _breaks.push_back({Ref<Joint>(j), *force});
    }
    for (const JointBreak& e : _breaks) JointAccess::Break(*e.joint.Get());
}

TETHER_REGISTER(PhysicsWorld) {}

}  // namespace tether
