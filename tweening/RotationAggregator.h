#pragma once
// A rotation, as Euler angles in degrees, given as a fixed value or read from a live source.
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"

namespace tether {

using RotationGetter = std::function<Vector3()>;

class RotationAggregator {
public:
    RotationAggregator() = default;
    RotationAggregator(const Vector3& eulerAngles) : _staticValue(eulerAngles) {}
    // Converted to Euler angles in degrees, each in 0..360.
    RotationAggregator(const Quaternion& rotation) : _staticValue(ToEulerDegrees(rotation)) {}
    // Raises "Dynamic value getter can't be null" for a missing getter.
    RotationAggregator(RotationGetter getter) : _dynamicValueGetter(std::move(getter)), _isDynamic(true) {
        if (!_dynamicValueGetter) throw std::invalid_argument("Dynamic value getter can't be null");
    }
    RotationAggregator(Transform& transform) : RotationAggregator(FromTransform(transform)) {}

    static RotationAggregator FromTransform(Transform& transform) {
        return RotationAggregator(RotationGetter([t = Ref<Transform>(&transform), last = Vector3(0.0f)]() mutable {
            if (Transform* p = t.Get()) last = p->GetEulerAngles();
            return last;
        }));
    }
    static RotationAggregator FromTransformLocal(Transform& transform) {
        return RotationAggregator(RotationGetter([t = Ref<Transform>(&transform), last = Vector3(0.0f)]() mutable {
            if (Transform* p = t.Get()) last = p->GetLocalEulerAngles();
            return last;
        }));
    }

    Vector3 VectorValue() const { return _isDynamic ? _dynamicValueGetter() : _staticValue; }
    Quaternion QuaternionValue() const { return EulerDegrees(VectorValue()); }
    bool IsDynamic() const { return _isDynamic; }

private:
    Vector3 _staticValue{0.0f};
    RotationGetter _dynamicValueGetter;
    bool _isDynamic = false;
};

}  // namespace tether
