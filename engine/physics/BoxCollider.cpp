/*
 * Turns the edge lengths and a world scale into a Bullet box; a size change only marks the shape
 * dirty, leaving CreateShape to run at the rebuild.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletConvert.h"

#include "engine/reflect/Serializer.h"

namespace tether {

void BoxCollider::SetSize(const Vector3& size) {
    if (_size == size) return;
    _size = size;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    // Negative scales count by magnitude, and the floor keeps a zero edge from giving a box
    // without thickness.
    const Vector3 half = glm::max(glm::abs(_size * scale) * 0.5f, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(bullet::ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    // Core plus margin must equal the half extents: a unit cube has half 0.5, margin 0.04 and core
    // 0.46.
    shape->setImplicitShapeDimensions(bullet::ToBt(half) - btVector3(1, 1, 1) * shape->getMargin());
    return shape;
}

TETHER_REGISTER(BoxCollider) {
    type.Field("size", &BoxCollider::_size, FieldLimits::NotNegative());
}

}  // namespace tether
