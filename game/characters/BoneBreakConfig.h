#pragma once
// The break limits of one ragdoll joint.
#include <limits>

#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class Joint;

struct BoneBreakConfig {
    TETHER_VALUE_TYPE(BoneBreakConfig)

    // In the physics engine's force and torque units; infinity never breaks.
    float breakForce = 500.0f;
    float breakTorque = 250.0f;

    static constexpr BoneBreakConfig Default() { return {500.0f, 250.0f}; }
    static constexpr BoneBreakConfig Infinity() {
        return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    }
    // Componentwise blend, t clamped to [0, 1].
    static BoneBreakConfig Lerp(const BoneBreakConfig& a, const BoneBreakConfig& b, float t);

    void Apply(Joint& joint) const;
    bool operator==(const BoneBreakConfig&) const = default;
};

}  // namespace tether
