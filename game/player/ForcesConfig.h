#pragma once
// The spring and body settings a rope applies to each of its segments every physics step.
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class Rigidbody;
class SpringJoint;

struct ForcesConfig {
    TETHER_VALUE_TYPE(ForcesConfig)

    float springForce = 200.0f;
    float springDamper = 50.0f;
    float segementMass = 1.0f;
    float segementDrag = 1.0f;
    float segementAngularDrag = 1.0f;

    static ForcesConfig Default() { return ForcesConfig{}; }

    void Apply(Rigidbody& rigidbody, SpringJoint& joint) const;
    // Field by field a + (b - a) * t, with t clamped to 0..1.
    static ForcesConfig Lerp(const ForcesConfig& a, const ForcesConfig& b, float t);

    bool operator==(const ForcesConfig&) const = default;
};

}  // namespace tether
