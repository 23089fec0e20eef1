#pragma once
// Colliders: the shapes that touch. A collider on an object with a Rigidbody, or below one with
// no Rigidbody of its own in between, is part of that body; any other collider is static.
// A trigger collider never pushes anything; it reports what enters and leaves it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/math/Bounds.h"

class btCollisionShape;
class btCollisionObject;

namespace tether {

class Rigidbody;
class PhysicsWorld;

// What the physics world keeps on a collider. The collider reads it; only the physics layer's
// pieces write it, through ColliderAccess (engine/physics/PhysicsAccess.h): registration in
// PhysicsWorld, the shape and own object in BodyBuilder.
struct ColliderLink {
    // Registration (PhysicsWorld).
    Rigidbody* body = nullptr;           // attached body
    int childIndex = -1;                 // index in the body's compound; -1 with an own object
    std::size_t worldIndex = SIZE_MAX;   // slot in the world's own-object list
    bool registered = false;             // known to the world (enabled and active)

    // The Bullet objects (BodyBuilder).
    std::unique_ptr<btCollisionShape> shape;    // the shape, scale applied
    std::unique_ptr<btCollisionObject> object;  // own object (static, trigger or character)
    std::uint64_t syncedStamp = 0;
    Vector3 syncedScale{1.0f};
    int syncedLayer = 0;
    bool shapeDirty = true;
};

class Collider : public Component {
    TETHER_TYPE(Collider, Component)

public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // Centre of the shape in the collider's local space.
    const Vector3& GetCenter() const { return _center; }
    void SetCenter(const Vector3& center);

    const PhysicsMaterial& GetMaterial() const { return _material; }
    void SetMaterial(const PhysicsMaterial& material);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* GetAttachedRigidbody() const { return _link.body; }

    // World-space axis-aligned box around the shape; a point at the transform's position while
    // the collider is not in the simulation (disabled or inactive).
    Bounds GetBounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The Bullet shape for the given world scale of the collider's transform, centre excluded.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // Whether a dynamic body may carry this shape (triangle meshes may only be static).
    virtual bool CanBeDynamic() const { return true; }
    // Called by subclasses when a size changed: the shape is rebuilt before the next step.
    void MarkShapeDirty();

    Vector3 _center{0.0f};
    bool _isTrigger = false;
    PhysicsMaterial _material;

private:
    friend struct ColliderAccess;

    ColliderLink _link;
};

}  // namespace tether
