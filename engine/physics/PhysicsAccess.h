#pragma once
// The physics layer's way into its components, and the only one: each component's link state
// (what the world keeps on it) and the few private operations the world's pieces call. Only
// sources in engine/physics include this header.
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <memory>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

class PhysicsWorld;

struct RigidbodyAccess {
    static RigidbodyLink& Link(Rigidbody& body) { return body._link; }
    static const RigidbodyLink& Link(const Rigidbody& body) { return body._link; }
    // Mass, inertia and frozen axes into the Bullet body, after it was (re)built.
    static void ApplyMassProperties(Rigidbody& body) { body.ApplyMassProperties(); }
    // Drag converted for the given step length (seconds).
    static void ApplyDamping(Rigidbody& body, float step) { body.ApplyDamping(step); }
};

struct ColliderAccess {
    static ColliderLink& Link(Collider& collider) { return collider._link; }
    static const ColliderLink& Link(const Collider& collider) { return collider._link; }
    static std::unique_ptr<btCollisionShape> CreateShape(const Collider& collider, const Vector3& scale) {
        return collider.CreateShape(scale);
    }
    static bool CanBeDynamic(const Collider& collider) { return collider.CanBeDynamic(); }
};

struct JointAccess {
    static JointLink& Link(Joint& joint) { return joint._link; }
    static bool IsBuilt(const Joint& joint) { return !joint._constraints.empty(); }
    static bool Build(Joint& joint, PhysicsWorld& world) { return joint.Build(world); }
    static void Release(Joint& joint) { joint.Release(); }
    static std::optional<float> ReadReaction(Joint& joint) { return joint.ReadReaction(); }
    static void Break(Joint& joint) { joint.Break(); }
    // A body's solver settings changed.
    static void MarkSettingsChanged(Joint& joint) { joint.MarkSettingsChanged(); }
};

}  // namespace tether
