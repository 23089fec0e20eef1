/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks on components. Collect
 * compares the manifolds of a step with the pairs remembered from earlier steps and queues events,
 * with their points in a shared array; Dispatch later delivers each event to side A and then to
 * side B. The remembered pairs outlive the step, while events and points are replaced by the next
 * Collect. Pairs that end between steps are taken out of tracking first and then reported through
 * the same delivery path.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MomentGuard.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// A solid contact counts while its points are at most this far apart (metres).
constexpr btScalar kContactOffset = 0.01f;

}  // namespace

ContactTracker::ContactTracker() {
    // Sized up front for a busy level, so the steps of a running game allocate nothing.
    _contacts.reserve(256);
    _events.reserve(256);
    _points.reserve(1024);
    _flipped.reserve(1024);
}

// ---- collection ---------------------------------------------------------------------------

void ContactTracker::Collect(const btCollisionDispatcher& dispatcher, std::uint64_t step, const PhysicsWorld& world) {
    // Only the step's output is cleared; _contacts must survive, since it tells an enter from a
    // stay.
    _events.clear();
    _points.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold& pm = *dispatcher.getManifoldByIndexInternal(m);
        const int count = pm.getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* oa = pm.getBody0();
        const btCollisionObject* ob = pm.getBody1();
        // One side without contact response is enough to make the pair a trigger.
        const bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
        // Triggers need real touch or overlap, while solid pairs tolerate a small gap: at 0.005
        // apart a solid pair counts and a trigger pair does not.
        const btScalar reach = trigger ? btScalar(0) : kContactOffset;
        // Points may belong to different compound children: one event per collider pair.
        for (int first = 0; first < count; ++first) {
            const btManifoldPoint& p0 = pm.getContactPoint(first);
            if (p0.getDistance() > reach) continue;
            Collider* ca = BodyBuilder::ColliderOf(oa, p0.m_index0);
            Collider* cb = BodyBuilder::ColliderOf(ob, p0.m_index1);
            if (!ca || !cb || ca == cb) continue;
            bool seenBefore = false;
            // Looks back for an earlier counted point of the same pair. If points 0 and 1 belong
            // to one child and point 2 to another, events start at points 0 and 2, and point 1 is
            // skipped here.
            for (int k = 0; k < first && !seenBefore; ++k) {
                const btManifoldPoint& pk = pm.getContactPoint(k);
                seenBefore = pk.getDistance() <= reach && BodyBuilder::ColliderOf(oa, pk.m_index0) == ca &&
                             BodyBuilder::ColliderOf(ob, pk.m_index1) == cb;
            }
            if (seenBefore) continue;
            // An ignored pair is not stamped with this step, so if it was being tracked, the sweep
            // below ends it with an exit.
            if (world.IsIgnored(*ca, *cb)) continue;
            bool swapped = false;
            // The key does not depend on which body Bullet lists first, so a pair is found again
            // when the order flips. The stored contact follows the key's order, but the event
            // keeps the manifold's order, which the normals and impulse rely on.
            const ColliderPair key = ColliderPair::Of(*ca, *cb, &swapped);
            auto [it, inserted] = _contacts.try_emplace(key);
            Contact& contact = it->second;
            // The `inserted` test keeps a new pair, whose seenStep starts at 0, from being taken
            // for one already seen in a step numbered 0.
            if (!inserted && contact.seenStep == step) continue;  // a second manifold of one pair
            contact.seenStep = step;
            if (inserted) {
                contact.a = swapped ? cb : ca;
                contact.b = swapped ? ca : cb;
                // Recorded once, when the pair begins, and later used to choose the kind of exit.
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
                // Starts at `first` because earlier points were either out of reach or belong to
                // other pairs. Points of other children further on are passed over, so this pair's
                // points lie side by side in _points.
                for (int k = first; k < count; ++k) {
                    const btManifoldPoint& pk = pm.getContactPoint(k);
                    if (pk.getDistance() > kContactOffset) continue;
                    if (BodyBuilder::ColliderOf(oa, pk.m_index0) != ca || BodyBuilder::ColliderOf(ob, pk.m_index1) != cb) continue;
                    ContactPoint cp;
                    // The surfaces may overlap or be slightly apart, so the midpoint between them
                    // is reported.
                    cp.point = FromBt((pk.getPositionWorldOnA() + pk.getPositionWorldOnB()) * btScalar(0.5));
                    cp.normal = FromBt(pk.m_normalWorldOnB);  // from B toward A
                    cp.separation = pk.getDistance();
                    cp.thisCollider = ca;
                    cp.otherCollider = cb;
                    _points.push_back(cp);
                    // Adds up the push on A: two points with normal (0, 1, 0) and impulses 2 and 3
                    // give (0, 5, 0). Friction impulses are not included.
                    impulse += pk.m_normalWorldOnB * pk.getAppliedImpulse();
                }
                e.pointCount = std::uint32_t(_points.size()) - e.firstPoint;
                e.impulse = FromBt(impulse);
                auto velocityAt = [](const btCollisionObject* o, const btVector3& at) {
                    // The upcast gives null for an object that is no rigid body, which then counts
                    // as standing still. The offset from the centre of mass brings in the velocity
                    // due to spin.
                    const btRigidBody* rb = btRigidBody::upcast(o);
                    return rb ? rb->getVelocityInLocalPoint(at - rb->getCenterOfMassPosition()) : btVector3(0, 0, 0);
                };
                // At least one point exists here, since the point at `first` has passed the same
                // tests as the loop above.
                const btVector3 at = ToBt(_points[e.firstPoint].point);
                e.relativeVelocity = FromBt(velocityAt(ob, at) - velocityAt(oa, at));
            }
            _events.push_back(e);
        }
    }
    // Pairs not seen this step have ended.
    for (auto it = _contacts.begin(); it != _contacts.end();) {
        Contact& c = it->second;
        if (c.seenStep == step) {
            ++it;
            continue;
        }
        // If either collider is gone, the pair is dropped without an event.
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

// ---- delivery -----------------------------------------------------------------------------

void ContactTracker::CollectReceivers(const Collider& collider, std::vector<Ref<Component>>& out, std::uint32_t moment) {
    out.clear();
    auto add = [&](const GameObject& g) {
        // The moment mask leaves out components whose type does not implement the callback.
        // References are collected instead of calling at once, because a callback may change the
        // component list being walked.
        for (const auto& c : g.Components())
            if ((c->GetType().Moments() & moment) && !c->IsDestroying() && c->IsActiveAndEnabled()) out.emplace_back(c.get());
    };
    add(collider.GetGameObject());
    // The body's object is added only when it differs from the collider's; otherwise its
    // components would be called twice.
    if (Rigidbody* body = collider.GetAttachedRigidbody())
        if (&body->GetGameObject() != &collider.GetGameObject()) add(body->GetGameObject());
}

void ContactTracker::DeliverContact(const Event& e, bool toA) {
    Collider* self = toA ? e.a.Get() : e.b.Get();
    Collider* other = toA ? e.b.Get() : e.a.Get();
    if (!self || !other) return;
    const bool trigger = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerExit;
    std::vector<Ref<Component>>& receivers = Receivers();
    CollectReceivers(*self, receivers, std::uint32_t(trigger ? Moment::Trigger : Moment::Collision));
    if (receivers.empty()) return;
    // Raised only after the list is known to be non-empty, so the early return needs no matching
    // decrement. A delivery started inside a callback then takes the next list instead of
    // overwriting this one.
    ++_receiverDepth;
    Collision collision;
    std::span<const ContactPoint> points;
    if (!trigger && e.pointCount > 0) {
        if (toA) {
            points = std::span<const ContactPoint>(_points).subspan(e.firstPoint, e.pointCount);
        } else {
            // Appends instead of starting over, because an outer delivery may still be showing its
            // receivers a span of earlier entries.
            const std::size_t start = _flipped.size();
            for (std::uint32_t i = 0; i < e.pointCount; ++i) {
                ContactPoint p = _points[e.firstPoint + i];
                // B sees the contact mirrored: a normal of (0, 1, 0) becomes (0, -1, 0), with the
                // colliders swapped to match.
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
    // Stored values are in A's view, so B gets them negated: (0, -3, 0) for A is (0, 3, 0) for B.
    collision._relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
    collision._impulse = toA ? e.impulse : -e.impulse;
    // A nested delivery may grow _receiverStack and move this list. The loop's iterators survive,
    // since moving a vector keeps its element buffer, but `receivers` must not be used again after
    // a callback.
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        // Either side may have gone in an earlier callback.
        if (!c || c->IsDestroying()) continue;
        if (!Object::IsAlive(self->GetId()) || !Object::IsAlive(other->GetId())) break;
        switch (e.kind) {
            case EventKind::CollisionEnter: GuardMoment(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); }); break;
            case EventKind::CollisionStay: GuardMoment(*c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); }); break;
            case EventKind::CollisionExit: GuardMoment(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); }); break;
            case EventKind::TriggerEnter: GuardMoment(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); }); break;
            case EventKind::TriggerExit: GuardMoment(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); }); break;
        }
    }
    --_receiverDepth;
}

void ContactTracker::DeliverBreak(const JointBreak& b) {
    Joint* joint = b.joint.Get();
    if (!joint) return;
    std::vector<Ref<Component>>& receivers = Receivers();
    receivers.clear();
    // Only the joint's own object is told, not the connected body's.
    for (const auto& c : joint->GetGameObject().Components())
        if (HasMoment(c->GetType().Moments(), Moment::JointBreak) && !c->IsDestroying() && c->IsActiveAndEnabled())
            receivers.emplace_back(c.get());
    ++_receiverDepth;
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.Get()) GuardMoment(*c, "OnJointBreak", [&] { c->OnJointBreak(b.force); });
    --_receiverDepth;
    // Destruction waits until the receivers have been told, and the reference is resolved again
    // because one of them may have removed the joint already.
    if (Joint* still = b.joint.Get())
        if (Engine* engine = Engine::TryCurrent()) engine->Destroy(*still);
}

void ContactTracker::Dispatch(std::span<const JointBreak> breaks) {
    _flipped.clear();
    // Spans into it must not move during this dispatch; it follows the capacity of _points, not
    // its size, so it grows only when _points does.
    _flipped.reserve(_points.capacity());
    for (const JointBreak& b : breaks) DeliverBreak(b);
    // Indexing and reading the size on each pass tolerate a change to _events during a callback,
    // which would invalidate iterators.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const Event e = _events[i];  // a callback may start a nested step's collection
        DeliverContact(e, true);
        DeliverContact(e, false);
    }
}

// ---- pairs that end outside a step --------------------------------------------------------

void ContactTracker::TakePairsOf(const Collider& collider, std::vector<Contact>& out) {
    if (_contacts.empty()) return;
    // Matches the collider on either side of a pair. No callback runs here, so the map cannot
    // change under the loop.
    const std::uint64_t key = ColliderPair::Key(collider);
    for (auto it = _contacts.begin(); it != _contacts.end();) {
        if (it->first.Has(key)) {
            out.push_back(it->second);
            it = _contacts.erase(it);
        } else {
            ++it;
        }
    }
}

void ContactTracker::DeliverExits(const std::vector<Contact>& ended) {
    for (const Contact& c : ended) {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        if (!a || !b) continue;
        // The fields left at their defaults mean that an exit carries no points and zero velocity
        // and impulse.
        Event e;
        e.kind = c.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
        e.a = c.a;
        e.b = c.b;
        if (!a->IsDestroying()) DeliverContact(e, true);
        if (!b->IsDestroying()) DeliverContact(e, false);
    }
}

void ContactTracker::ExitPairsOf(const Collider& collider) {
    // Out of the member while in use: an exit's receiver may take another collider out.
    std::vector<Contact> ended = std::move(_exitScratch);
    ended.clear();
    // The pairs leave _contacts before any callback runs, so a nested call for the other collider
    // cannot report them a second time.
    TakePairsOf(collider, ended);
    DeliverExits(ended);
    // Hands the buffer back so that its capacity serves the next call.
    _exitScratch = std::move(ended);
}

}  // namespace tether
