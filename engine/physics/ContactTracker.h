#pragma once
// Contacts between colliders over the steps: which pairs touch, which began (enter), go on
// (stay, solid contacts only) or ended (exit), and handing those moments, and the joint-break
// moment, to the components of each side. It owns no Bullet object and writes no component
// state; it reads colliders through their public side and the world's manifolds.
//
// Events are collected while Bullet's data is valid and handed out afterwards, so callbacks may
// destroy anything. A delivery started from inside a callback (a collider disabled there ends
// its contacts at once) uses a receiver list of its own.
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/ColliderPair.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace tether {

class Collider;
class Component;
class Joint;
class PhysicsWorld;

// A joint that broke in the last step and the force (or torque) that broke it.
struct JointBreak {
    Ref<Joint> joint;
    float force;
};

class ContactTracker {
public:
    ContactTracker();

    // A pair of colliders in touch.
    struct Contact {
        Ref<Collider> a, b;
        bool trigger = false;
        std::uint64_t seenStep = 0;
    };

    // Reads the manifolds of the step just simulated: enter and stay events for the pairs in
    // touch, exit events for the pairs no longer seen. `step` counts the world's steps.
    void Collect(const btCollisionDispatcher& dispatcher, std::uint64_t step, const PhysicsWorld& world);
    // Hands out the joint breaks, then the collected contact events.
    void Dispatch(std::span<const JointBreak> breaks);

    // A collider leaves the simulation: both sides learn that its pairs ended, now.
    void ExitPairsOf(const Collider& collider);
    // Takes the collider's pairs out of tracking, to be told with DeliverExits later.
    void TakePairsOf(const Collider& collider, std::vector<Contact>& out);
    // Tells both sides of each pair that it ended, except a side that is being destroyed.
    void DeliverExits(const std::vector<Contact>& ended);

private:
    enum class EventKind : std::uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
        std::uint32_t firstPoint = 0, pointCount = 0;  // into _points, A's view
        Vector3 relativeVelocity{0.0f};                 // of B relative to A
        Vector3 impulse{0.0f};                          // on A
    };

    void DeliverContact(const Event& e, bool toA);
    void DeliverBreak(const JointBreak& b);
    // The receiver list of the current nesting level.
    std::vector<Ref<Component>>& Receivers() {
        if (_receiverDepth >= _receiverStack.size()) _receiverStack.emplace_back();
        return _receiverStack[_receiverDepth];
    }
    // Fills `out` with the components of the collider's object (and of its body's object) that
    // implement the moment.
    static void CollectReceivers(const Collider& collider, std::vector<Ref<Component>>& out, std::uint32_t moment);

    // Pairs begin and end all the time: their nodes are recycled, so a steady frame allocates none.
    std::pmr::unsynchronized_pool_resource _contactNodes;
    std::pmr::unordered_map<ColliderPair, Contact, ColliderPairHash> _contacts{&_contactNodes};

    // Per-step scratch, kept to avoid allocating every step.
    std::vector<Event> _events;
    std::vector<ContactPoint> _points;
    std::vector<ContactPoint> _flipped;
    std::vector<std::vector<Ref<Component>>> _receiverStack;  // one list per nesting level
    std::size_t _receiverDepth = 0;
    std::vector<Contact> _exitScratch;  // the pairs ExitPairsOf ends
};

}  // namespace tether
