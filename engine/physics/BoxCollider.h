#pragma once
#include "engine/physics/Collider.h"

namespace tether {

// An axis-aligned box in the collider's local space.
class BoxCollider : public Collider {
    TETHER_TYPE(BoxCollider, Collider)

public:
    // Full edge lengths, in local units.
    const Vector3& GetSize() const { return _size; }
    void SetSize(const Vector3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    Vector3 _size{1.0f};
};

}  // namespace tether
