#pragma once
// Colliders: the shapes that touch. A collider on an object with a Rigidbody, or below one with
// no Rigidbody of its own in between, is part of that body; any other collider is static.
// A trigger collider never pushes anything; it reports what enters and leaves it.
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
    Rigidbody* GetAttachedRigidbody() const { return _body; }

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
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    // Link state, owned by the world.
    Rigidbody* _body = nullptr;                       // attached body
    std::unique_ptr<btCollisionShape> _shape;         // the shape, scale applied
    std::unique_ptr<btCollisionObject> _object;       // own object (static or trigger)
    int _childIndex = -1;                             // index in the body's compound
    std::size_t _worldIndex = SIZE_MAX;               // slot in the world's own-object list
    std::uint64_t _syncedStamp = 0;
    Vector3 _syncedScale{1.0f};
    int _syncedLayer = 0;
    bool _shapeDirty = true;
    bool _registered = false;  // known to the world (enabled and active)
};

}  // namespace tether
