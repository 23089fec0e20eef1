#pragma once
#include "engine/math/Math.h"

namespace tether {

// A scale: a vector, or one number s meaning (s, s, s).
class ScaleAggregator {
public:
    ScaleAggregator() = default;
    ScaleAggregator(const Vector3& value) : _value(value) {}
    ScaleAggregator(float s) : _value(s, s, s) {}

    const Vector3& Value() const { return _value; }

private:
    Vector3 _value{1.0f};
};

}  // namespace tether
