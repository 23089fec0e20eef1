#pragma once
// Surface properties of a collider: friction and bounciness.
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

// How the values of the two touching surfaces are combined. When the two differ, the one
// listed later wins (Maximum over Multiply over Minimum over Average).
enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };
TETHER_ENUM_NAMES(PhysicsMaterialCombine, {PhysicsMaterialCombine::Average, "Average"},
                  {PhysicsMaterialCombine::Minimum, "Minimum"}, {PhysicsMaterialCombine::Multiply, "Multiply"},
                  {PhysicsMaterialCombine::Maximum, "Maximum"})

struct PhysicsMaterial {
    TETHER_VALUE_TYPE(PhysicsMaterial)

    // Friction while sliding; the solver has one friction coefficient, so this is the one used.
    float dynamicFriction = 0.6f;
    // Kept for authoring; equal to dynamicFriction in the simulation.
    float staticFriction = 0.6f;
    // 0 = no bounce, 1 = a perfectly elastic bounce.
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    bool operator==(const PhysicsMaterial&) const = default;

    // The value two touching surfaces use.
    static float Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB);
};

}  // namespace tether
