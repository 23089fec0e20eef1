#pragma once
// One key of an AnimationCurve: a value at a time, with the curve's slope (value per unit of
// time) arriving at the key and leaving it. An infinite tangent makes the segment it touches
// a step: the curve holds the earlier key's value until the next key (built in code only: JSON
// has no infinities).
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct Keyframe {
    TETHER_VALUE_TYPE(Keyframe)

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float keyTime, float keyValue) : time(keyTime), value(keyValue) {}
    constexpr Keyframe(float keyTime, float keyValue, float in, float out)
        : time(keyTime), value(keyValue), inTangent(in), outTangent(out) {}

    constexpr bool operator==(const Keyframe&) const = default;
};

}  // namespace tether
