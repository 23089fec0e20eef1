#pragma once
// The simulation behind the physics components: one Bullet world per Engine, kept on a
// persistent "physics_world" object so that it is torn down with the engine.
//
// A step, in the engine's physics moment:
//   1. sync: rebuild changed shapes and joints, push transforms moved by code into bodies,
//      follow kinematic targets;
//   2. simulate one step of the configured length;
//   3. guard: a body whose state is no longer finite or that left the simulation's range is
//      logged once and put to rest where it was, out of the simulation until code moves it;
//      write the other bodies' poses into their transforms, parents first;
//   4. collect joint breaks and contact changes while Bullet's data is still valid;
//   5. hand the events out. Nothing Bullet owns is touched from here on, so callbacks may
//      destroy anything, immediately or not.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/ColliderPair.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace tether {

class BodyBuilder;
class Collider;
class Rigidbody;
class Joint;

// The coordinator: it owns the Bullet world, keeps the registration of bodies, colliders and
// joints (which collider moves with which body), syncs transforms both ways around the step,
// and leaves building Bullet objects to its BodyBuilder and contacts to its ContactTracker.
class PhysicsWorld final : public Component {
    TETHER_TYPE(PhysicsWorld, Component)

public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current engine, made on first use; null when no engine runs.
    static PhysicsWorld* Get();
    // The world of the current engine if it exists; never makes one. The handle behind both
    // reads empty once the world is destroyed with its engine.
    static PhysicsWorld* Find();

    btDiscreteDynamicsWorld& Bullet() { return *_world; }

    // The settings this world simulates with; a new world (a new engine) starts from the
    // defaults. Set re-applies them to every body and, with `refilter`, filters pairs again.
    const PhysicsSettings& Settings() const { return _settings; }
    void SetSettings(const PhysicsSettings& settings, bool refilter);

    void Step(float step);
    // Brings the simulation up to date with code changes (shapes, transforms, joints).
    void Sync();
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
    // Excluded pairs held, those of destroyed colliders not yet swept out included.
    std::size_t IgnoredPairCount() const { return _ignored.size(); }

    bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;

    // Called when a scene unloads. Once the last object has left (a level and its environment
    // unloaded), the simulation forgets what it simulated before, so the next level plays as it
    // would in a fresh process. Nothing while anything is in.
    void ForgetHistoryIfEmpty();

    bool InStep() const { return _inStep; }
    std::uint64_t StepCount() const { return _stepCount; }

private:
    void ApplySettings();
    void RebuildBody(Rigidbody& body);
    void SyncBodies();
    void SyncOwnObjects();
    void WriteBack();
    void SortWriteOrder();
    void CollectBreaks();
    // A body that left the simulation's range: logged once, then held at its last pose.
    void PutToRest(Rigidbody& body, const char* why);
    void HoldAtRest(Rigidbody& body);
    // Code moved a resting body (or made it kinematic): it simulates again.
    void Readmit(Rigidbody& body);

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<BodyBuilder> _builder;
    ContactTracker _contacts;

    PhysicsSettings _settings;
    std::vector<Rigidbody*> _bodies;
    std::vector<Rigidbody*> _writeOrder;  // bodies sorted parents first
    // What taking a body out walks, kept so that a rope's release allocates nothing once warmed
    // up. A removal takes it out of the member while in use: the exits it delivers may take
    // another body out.
    struct RemovalScratch {
        std::vector<Joint*> joints;
        std::vector<Collider*> moving;  // the body's colliders and triggers
        std::vector<Collider*> triggers;
        std::vector<ContactTracker::Contact> ended;
    };
    RemovalScratch _removal;
    std::vector<Collider*> _ownObjects;   // colliders with their own Bullet object
    std::vector<Joint*> _joints;
    std::unordered_set<ColliderPair, ColliderPairHash> _ignored;
    std::size_t _ignoredSweepAt = kFirstIgnoredSweep;
    static constexpr std::size_t kFirstIgnoredSweep = 1024;
    std::vector<JointBreak> _breaks;  // per-step scratch

    ScopedSubscription _stepSubscription;
    ScopedSubscription _unloadSubscription;
    std::uint64_t _stepCount = 0;
    float _lastStep = 0.02f;
    bool _inStep = false;
    bool _dispatching = false;
    bool _writeOrderDirty = true;
};

}  // namespace tether
