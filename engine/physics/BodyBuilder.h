#pragma once
// Turns the physics components into Bullet objects: a Rigidbody and its solid colliders into
// one rigid body (a compound shape unless a single collider sits at the body's origin), and
// every other collider (static, trigger, character) into an object of its own. Each Bullet
// object carries a tag and a pointer back, so contacts and queries find the component again.
//
// It writes only the Bullet half of the link state (RigidbodyLink and ColliderLink: objects,
// shapes, centre of mass, sync stamps); membership is the world's registration. Like
// PhysicsAccess.h, only sources in engine/physics include this header.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstddef>

#include "engine/physics/PhysicsAccess.h"

class btDiscreteDynamicsWorld;

namespace tether {

struct PhysicsSettings;

class BodyBuilder {
public:
    explicit BodyBuilder(btDiscreteDynamicsWorld& world) : _world(world) {}

    // (Re)builds the body from its solid colliders at its transform's pose and adds it to the
    // world; drag is converted for `step` seconds. Joints on the body must be out of the
    // simulation first: they refer to the old centre of mass.
    void BuildBody(Rigidbody& body, const PhysicsSettings& settings, float step);
    // Gives a body that is being destroyed an empty shape instead of its compound, so that a
    // child's shape can go without a rebuild.
    void EmptyBody(Rigidbody& body);
    // (Re)builds the collider's own object at its transform's pose and adds it to the world.
    void BuildCollider(Collider& collider);
    // Gravity and sleep thresholds of a built body, from the settings.
    static void ApplySettings(Rigidbody& body, const PhysicsSettings& settings);

    // What a Bullet object stands for; inline, as contact collection asks for every point.
    // ColliderOf takes the compound child index Bullet reports.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    // The body whose rigid body this is, else null.
    static Rigidbody* BodyOf(const btCollisionObject* object) {
        return object && object->getUserIndex() == kBodyTag ? static_cast<Rigidbody*>(object->getUserPointer()) : nullptr;
    }
    // The collider whose own object this is, else null.
    static Collider* OwnColliderOf(const btCollisionObject* object) {
        return object && object->getUserIndex() == kColliderTag ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
    }
    // Character controllers move by code and never join a body.
    static bool IsCharacterController(const Collider& collider);

private:
    // Tags in btCollisionObject::getUserIndex(): what the user pointer is.
    static constexpr int kBodyTag = 1;
    static constexpr int kColliderTag = 2;

    btDiscreteDynamicsWorld& _world;
};

inline Collider* BodyBuilder::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (Collider* own = OwnColliderOf(object)) return own;
    const Rigidbody* body = BodyOf(object);
    if (!body) return nullptr;
    const RigidbodyLink& link = RigidbodyAccess::Link(*body);
    if (link.colliders.empty()) return nullptr;
    if (!link.compound) return link.colliders.front();
    if (childIndex >= 0 && std::size_t(childIndex) < link.colliders.size()) return link.colliders[std::size_t(childIndex)];
    return nullptr;
}

}  // namespace tether
