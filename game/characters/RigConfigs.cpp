// The authored forms of the per-bone configuration records.
#include <algorithm>

#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/BoneBreakConfig.h"
#include "game/characters/RigDismemberingConfig.h"
#include "game/characters/RigDriveConfig.h"
#include "game/characters/SolverSettings.h"

namespace tether {

void SolverSettings::Apply(Rigidbody& body) const {
    body.SetSolverIterations(solverIterations);
    body.SetSolverVelocityIterations(velocitySolverIterations);
    body.SetMaxAngularVelocity(maxAngularSpeed);
}

// Zero stands for "not set" and takes the physics default. The speed is a float, so anything
// within 0.001 of zero counts as unset: 0.0005 is replaced, 0.01 is kept. Other values, negative
// ones included, pass unchanged.
void SolverSettings::Validate() {
    if (solverIterations == 0) solverIterations = Physics::DefaultSolverIterations();
    if (velocitySolverIterations == 0) velocitySolverIterations = Physics::DefaultSolverVelocityIterations();
    if (std::abs(maxAngularSpeed) < 0.001f) maxAngularSpeed = Physics::DefaultMaxAngularSpeed();
}

BoneBreakConfig BoneBreakConfig::Lerp(const BoneBreakConfig& a, const BoneBreakConfig& b, float t) {
    // The clamp rules out extrapolation: t = 1.5 gives the limits of b. Within the range, break
    // forces of 100 and 300 at t = 0.25 give 150.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.breakForce + (b.breakForce - a.breakForce) * t, a.breakTorque + (b.breakTorque - a.breakTorque) * t};
}

// Scales force and torque alike and ignores the bone: a break force of 200 with a multiplier of
// 1.5 gives 300. The result is a new value, so the authored one is never scaled twice.
BoneBreakConfig RigDismemberingConfig::ProcessConfigActionDefualt(const RigDismemberingConfig& config,
                                                                  const BoneBreakConfig& value, HumanBone) {
    return {value.breakForce * config.multiplier, value.breakTorque * config.multiplier};
}

void BoneBreakConfig::Apply(Joint& joint) const {
    joint.SetBreakForce(breakForce);
    joint.SetBreakTorque(breakTorque);
}

TETHER_REGISTER(JointDriveConfig) {
    type.Field("positionSpring", &JointDriveConfig::positionSpring)
        .Field("positionDamper", &JointDriveConfig::positionDamper)
        .Field("maximumForce", &JointDriveConfig::maximumForce);
}

TETHER_REGISTER(SolverSettings) {
    type.Field("solverIterations", &SolverSettings::solverIterations)
        .Field("velocitySolverIterations", &SolverSettings::velocitySolverIterations)
        .Field("maxAngularSpeed", &SolverSettings::maxAngularSpeed);
}

TETHER_REGISTER(BoneBreakConfig) {
    type.Field("breakForce", &BoneBreakConfig::breakForce).Field("breakTorque", &BoneBreakConfig::breakTorque);
}

// Specialises two members of the override template, which C++ requires before any use that would
// instantiate them; keep it above the registration whose overrides field holds this type.
TETHER_REGISTER_RIG_CONFIG_OVERRIDE(JointDriveConfig, "RigDriveConfig.Override");

TETHER_REGISTER(RigDriveConfig) {
    // The address of an inherited member has the base class's pointer type, so the cast turns it
    // into a member pointer of RigDriveConfig.
    type.Field("defaultConfig", static_cast<JointDriveConfig RigDriveConfig::*>(&RigDriveConfig::_defaultConfig))
        .Field("overrides",
               static_cast<std::vector<RigDriveConfig::Override> RigDriveConfig::*>(&RigDriveConfig::_overrides));
}

TETHER_REGISTER_RIG_CONFIG_OVERRIDE(BoneBreakConfig, "RigDismemberingConfig.Override");

TETHER_REGISTER(RigDismemberingConfig) {
    using Overrides = std::vector<RigDismemberingConfig::Override>;
    // The multiplier is not registered as a field: it belongs to the running character, not to the
    // authored data.
    type.Field("defaultConfig",
               static_cast<BoneBreakConfig RigDismemberingConfig::*>(&RigDismemberingConfig::_defaultConfig))
        .Field("overrides", static_cast<Overrides RigDismemberingConfig::*>(&RigDismemberingConfig::_overrides));
}

}  // namespace tether
