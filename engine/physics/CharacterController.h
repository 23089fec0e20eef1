#pragma once
// A capsule moved by code that slides along what it hits instead of passing through, and
// knows whether it stands on ground. It is not simulated: gravity and velocity are the
// caller's business (Move by gravity × time when not grounded). Dynamic bodies collide with it
// as with a static capsule; triggers notice it.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace tether {

// What a Move touched.
enum class CollisionFlags : std::uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) { return (std::uint32_t(set) & std::uint32_t(flag)) != 0; }

class CharacterController : public Collider {
    TETHER_TYPE(CharacterController, Collider)

public:
    // Moves by `motion` (world units), sliding along obstacles; steps over ledges up to the step
    // offset and keeps to the ground over drops of that height while grounded.
    CollisionFlags Move(const Vector3& motion);
    // Move by speed × frame time; returns whether it is grounded afterwards.
    bool SimpleMove(const Vector3& speed);

    bool IsGrounded() const { return _grounded; }
    CollisionFlags GetCollisionFlags() const { return _flags; }
    // Speed of the last Move, from the distance it covered and the frame time.
    const Vector3& GetVelocity() const { return _velocity; }

    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    // Full height, caps included.
    float GetHeight() const { return _height; }
    void SetHeight(float height);
    // Steepest walkable slope, degrees.
    float GetSlopeLimit() const { return _slopeLimit; }
    void SetSlopeLimit(float degrees) { _slopeLimit = degrees; }
    float GetStepOffset() const { return _stepOffset; }
    void SetStepOffset(float offset) { _stepOffset = std::max(offset, 0.0f); }
    // Gap kept between the capsule and what it touches.
    float GetSkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float width) { _skinWidth = std::max(width, 0.0f); }
    float GetMinMoveDistance() const { return _minMoveDistance; }
    void SetMinMoveDistance(float distance) { _minMoveDistance = std::max(distance, 0.0f); }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    // Sweeps the capsule from `position` along `motion`; the fraction reached and the normal.
    bool Sweep(const Vector3& position, const Vector3& motion, float& fraction, Vector3& normal) const;
    // Collide-and-slide along `motion`, accumulating what was touched.
    Vector3 Slide(Vector3 position, Vector3 motion, CollisionFlags& flags) const;

    float _radius = 0.5f;
    float _height = 2.0f;
    float _slopeLimit = 45.0f;
    float _stepOffset = 0.3f;
    float _skinWidth = 0.08f;
    float _minMoveDistance = 0.001f;
    bool _grounded = false;
    CollisionFlags _flags = CollisionFlags::None;
    Vector3 _velocity{0.0f};
};

}  // namespace tether
