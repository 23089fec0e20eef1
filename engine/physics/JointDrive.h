#pragma once
// Value records of joint settings: drives, limits and motion kinds.
#include <limits>

#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

// A spring toward a target: torque = positionSpring × angle error − positionDamper × angular
// speed, at most maximumForce.
struct JointDrive {
    TETHER_VALUE_TYPE(JointDrive)

    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::max();

    bool operator==(const JointDrive&) const = default;
};

// One limit of a configurable joint: an angle in degrees (or a distance for the linear limit).
struct SoftJointLimit {
    TETHER_VALUE_TYPE(SoftJointLimit)

    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    bool operator==(const SoftJointLimit&) const = default;
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
TETHER_ENUM_NAMES(ConfigurableJointMotion, {ConfigurableJointMotion::Locked, "Locked"},
                  {ConfigurableJointMotion::Limited, "Limited"}, {ConfigurableJointMotion::Free, "Free"})

// Which drives turn a configurable joint: angular X and YZ separately, or the slerp drive.
enum class RotationDriveMode { XAndYZ = 0, Slerp = 1 };
TETHER_ENUM_NAMES(RotationDriveMode, {RotationDriveMode::XAndYZ, "XAndYZ"}, {RotationDriveMode::Slerp, "Slerp"})

}  // namespace tether
