#pragma once
// The simulation behind the physics components: one Bullet world per Engine, kept on a
// persistent "physics_world" object so that it is torn down with the engine.
//
// A step, in the engine's physics moment:
//   1. sync: rebuild changed shapes and joints, push transforms moved by code into bodies,
//      follow kinematic targets;
//   2. simulate one step of the configured length;
//   3. guard: a body whose state is no longer finite is put back where it was, at rest, and
//      logged; write the other bodies' poses into their transforms, parents first;
//   4. collect joint breaks and contact changes while Bullet's data is still valid;
//   5. hand the events out. Nothing Bullet owns is touched from here on, so callbacks may
//      destroy anything, immediately or not.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
struct btOverlapFilterCallback;

namespace tether {

class Collider;
class Rigidbody;
class Joint;
class CharacterController;

class PhysicsWorld final : public Component {
    TETHER_TYPE(PhysicsWorld, Component)

public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current engine, made on first use; null when no engine runs.
    static PhysicsWorld* Get();
    // The world of the current engine if it exists; never makes one.
    static PhysicsWorld* Find();

    btDiscreteDynamicsWorld& Bullet() { return *_world; }

    void Step(float step);
    // Brings the simulation up to date with code changes (shapes, transforms, joints).
    void Sync();
    void ApplySettings();
    // Pairs must be filtered again (layer matrix or exclusions changed).
    void RefilterAll();
    void Refilter(btCollisionObject& object);

    // Registration, from the components' enable and disable.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // endContacts: tell the other sides of its contacts that they ended (false while moving a
    // collider between a body and the static set).
    void RemoveCollider(Collider& collider, bool endContacts);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);

    void SetIgnored(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    // The collider behind a Bullet object and the compound child index Bullet reported.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;

    bool InStep() const { return _inStep; }
    std::uint64_t StepCount() const { return _stepCount; }

private:
    struct PairKey {
        std::uint64_t a, b;  // ObjectId of each collider, a < b
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const { return std::size_t(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
    };
    struct Contact {
        Ref<Collider> a, b;
        bool trigger = false;
        std::uint64_t seenStep = 0;
        bool entered = false;  // enter already handed out
    };
    enum class EventKind : std::uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
        std::uint32_t firstPoint = 0, pointCount = 0;  // into _points, A's view
        Vector3 relativeVelocity{0.0f};                 // of B relative to A
        Vector3 impulse{0.0f};                          // on A
    };
    struct BreakEvent {
        Ref<Joint> joint;
        float force;
    };

    void RebuildBody(Rigidbody& body);
    void RebuildCollider(Collider& collider);
    void SyncBodies();
    void SyncOwnObjects();
    void WriteBack();
    void SortWriteOrder();
    void CollectBreaks();
    void CollectContacts();
    void Dispatch();
    void DeliverContact(const Event& e, bool toA);
    void ExitPairsOf(Collider& collider);
    void TakePairsOf(const Collider& collider, std::vector<Contact>& out);
    void DeliverExits(const std::vector<Contact>& ended);
    static void CollectReceivers(Collider& collider, std::vector<Ref<Component>>& out, std::uint32_t moment);

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<Rigidbody*> _bodies;
    std::vector<Rigidbody*> _writeOrder;  // bodies sorted parents first
    std::vector<Collider*> _ownObjects;   // colliders with their own Bullet object
    std::vector<Joint*> _joints;
    std::unordered_set<PairKey, PairHash> _ignored;
    // Pairs begin and end all the time: their nodes are recycled, so a steady frame allocates none.
    std::pmr::unsynchronized_pool_resource _contactNodes;
    std::pmr::unordered_map<PairKey, Contact, PairHash> _contacts{&_contactNodes};

    // Per-step scratch, kept to avoid allocating every step.
    std::vector<Event> _events;
    std::vector<ContactPoint> _points;
    std::vector<ContactPoint> _flipped;
    std::vector<BreakEvent> _breaks;
    std::vector<std::vector<Ref<Component>>> _receiverStack;  // one list per nesting level
    std::size_t _receiverDepth = 0;

    SubscriptionId _stepSubscription = 0;
    std::uint64_t _stepCount = 0;
    float _lastStep = 0.02f;
    bool _inStep = false;
    bool _dispatching = false;
    bool _writeOrderDirty = true;

    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class CharacterController;
    friend class Physics;
};

}  // namespace tether
