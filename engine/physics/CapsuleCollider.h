#pragma once
#include "engine/physics/Collider.h"

namespace tether {

// A capsule along one local axis. `height` is the full length, caps included; a height below
// twice the radius gives a sphere.
class CapsuleCollider : public Collider {
    TETHER_TYPE(CapsuleCollider, Collider)

public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    float GetHeight() const { return _height; }
    void SetHeight(float height);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Direction _direction = Direction::Y;
};

TETHER_ENUM_NAMES(CapsuleCollider::Direction, {CapsuleCollider::Direction::X, "X"}, {CapsuleCollider::Direction::Y, "Y"},
                  {CapsuleCollider::Direction::Z, "Z"})

}  // namespace tether
