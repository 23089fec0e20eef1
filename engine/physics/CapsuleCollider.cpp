/*
 * Turns radius, full height and axis into a Bullet capsule under a world scale; the setters only
 * mark the shape dirty, and only when the value really changes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/reflect/Serializer.h"

namespace tether {

void CapsuleCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
    if (_height == height) return;
    _height = height;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(Direction direction) {
    if (_direction == direction) return;
    _direction = direction;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const int axis = int(_direction);
    const float along = s[axis];
    // The section has to stay round, so the larger of the two cross-axis scales widens it in both
    // directions.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(std::abs(_radius) * across, 1e-4f);
    // Bullet wants the length between the cap centres. Radius 0.5 and height 2 at scale (2, 1, 1)
    // along Y give r = 1 and a cylinder of 2 - 2 = 0, a sphere.
    const float cylinder = std::max(std::abs(_height) * along - 2.0f * r, 0.0f);
    switch (_direction) {
        case Direction::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Direction::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Direction::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

TETHER_REGISTER(CapsuleCollider) {
    type.Field("radius", &CapsuleCollider::_radius, FieldLimits::NotNegative());
    type.Field("height", &CapsuleCollider::_height, FieldLimits::NotNegative());
    type.Field("direction", &CapsuleCollider::_direction);
}

}  // namespace tether
