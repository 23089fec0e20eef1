#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/reflect/Serializer.h"

namespace tether {

void SphereCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const float r = std::max(std::abs(_radius) * std::max({s.x, s.y, s.z}), 1e-4f);
    return std::make_unique<btSphereShape>(r);
}

TETHER_REGISTER(SphereCollider) {
    type.Field("radius", &SphereCollider::_radius, FieldLimits::NotNegative());
}

}  // namespace tether
