#pragma once
// Solver quality of the bodies of a figure.
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class Rigidbody;

struct SolverSettings {
    TETHER_VALUE_TYPE(SolverSettings)

    int solverIterations = 12;
    int velocitySolverIterations = 12;
    float maxAngularSpeed = 30.0f;  // radians per second

    static constexpr SolverSettings Default() { return {12, 12, 30.0f}; }

    void Apply(Rigidbody& body) const;
    // Zero iteration counts and a near-zero angular speed take the physics engine's defaults.
    void Validate();
};

}  // namespace tether
