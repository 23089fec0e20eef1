#pragma once
// What a component is told about a contact between two colliders.
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace tether {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// One point of a contact, seen from the receiving side: `normal` points from the other
// collider toward this one, `separation` is negative while the two overlap.
struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// The contact handed to OnCollisionEnter/Stay/Exit. Everything it points at is valid for the
// duration of the call; an exit carries no contact points.
class Collision {
public:
    // The other side's collider.
    Collider& GetCollider() const { return *_collider; }
    // The other side's rigid body, or null for a static collider.
    Rigidbody* GetRigidbody() const { return _rigidbody; }
    // The other side's body transform, or the collider's own when it has no body.
    Transform& GetTransform() const;
    GameObject& GetGameObject() const;

    int GetContactCount() const { return int(_contacts.size()); }
    const ContactPoint& GetContact(int index) const { return _contacts[std::size_t(index)]; }
    std::span<const ContactPoint> Contacts() const { return _contacts; }

    // Velocity of the other side relative to this one at the first contact point.
    const Vector3& GetRelativeVelocity() const { return _relativeVelocity; }
    // Total impulse the solver applied at the contact this step (along the normal).
    const Vector3& GetImpulse() const { return _impulse; }

private:
    friend class ContactTracker;
    Collider* _collider = nullptr;
    Rigidbody* _rigidbody = nullptr;
    std::span<const ContactPoint> _contacts;
    Vector3 _relativeVelocity{0.0f};
    Vector3 _impulse{0.0f};
};

}  // namespace tether
