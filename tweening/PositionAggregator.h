#pragma once
// A position given as a fixed vector or read from a live source at every step.
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/Transform.h"

namespace tether {

using PositionGetter = std::function<Vector3()>;

class PositionAggregator {
public:
    PositionAggregator() = default;
    PositionAggregator(const Vector3& value) : _staticValue(value) {}
    // Raises "Dynamic value getter can't be null" for a missing getter.
    PositionAggregator(PositionGetter getter) : _isDynamic(true), _dynamicValueGetter(std::move(getter)) {
        if (!_dynamicValueGetter) throw std::invalid_argument("Dynamic value getter can't be null");
    }
    // The transform's world position, followed live.
    PositionAggregator(Transform& transform) : PositionAggregator(FromTransform(transform)) {}

    static PositionAggregator FromTransform(Transform& transform) {
        return PositionAggregator(PositionGetter([t = Ref<Transform>(&transform), last = Vector3(0.0f)]() mutable {
            if (Transform* p = t.Get()) last = p->GetPosition();
            return last;  // a destroyed source holds its last position
        }));
    }
    static PositionAggregator FromTransformLocal(Transform& transform) {
        return PositionAggregator(PositionGetter([t = Ref<Transform>(&transform), last = Vector3(0.0f)]() mutable {
            if (Transform* p = t.Get()) last = p->GetLocalPosition();
            return last;
        }));
    }

    Vector3 Value() const { return _isDynamic ? _dynamicValueGetter() : _staticValue; }
    bool IsDynamic() const { return _isDynamic; }

private:
    // Value() of a fixed vector reads only the first 16 bytes.
    bool _isDynamic = false;
    Vector3 _staticValue{0.0f};
    PositionGetter _dynamicValueGetter;
};

}  // namespace tether
