#pragma once
#include "engine/physics/Collider.h"

namespace tether {

// A sphere; under a non-uniform scale the largest axis scales the radius.
class SphereCollider : public Collider {
    TETHER_TYPE(SphereCollider, Collider)

public:
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace tether
