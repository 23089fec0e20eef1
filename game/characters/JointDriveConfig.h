#pragma once
// An authored joint drive: the three values of the physics engine's drive, scalable as one.
#include <limits>

#include "engine/physics/JointDrive.h"

namespace tether {

struct JointDriveConfig {
    TETHER_VALUE_TYPE(JointDriveConfig)

    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 0.0f;

    static constexpr JointDriveConfig Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr JointDriveConfig Default() { return {1500.0f, 10.0f, std::numeric_limits<float>::max()}; }

    JointDriveConfig operator*(float k) const { return {positionSpring * k, positionDamper * k, maximumForce * k}; }
    bool operator==(const JointDriveConfig&) const = default;

    operator JointDrive() const { return {positionSpring, positionDamper, maximumForce}; }
    static JointDriveConfig From(const JointDrive& d) { return {d.positionSpring, d.positionDamper, d.maximumForce}; }
};

}  // namespace tether
