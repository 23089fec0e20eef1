#pragma once
// The joint drives of a rig, bone by bone, scaled by the multiplier.
#include "game/characters/JointDriveConfig.h"
#include "game/characters/RigConfig.h"

namespace tether {

class RigDriveConfig final : public RigConfig<JointDriveConfig> {
    TETHER_VALUE_TYPE(RigDriveConfig)

public:
    using RigConfig::RigConfig;
    RigDriveConfig() : RigConfig(JointDriveConfig::Default(), {Override::Default(JointDriveConfig::Default())}) {}

    // JointDriveConfig::Default for every bone (one empty override entry).
    static RigDriveConfig Default() { return {}; }
    // Limp: zero drives, no overrides.
    static RigDriveConfig Zero() { return RigDriveConfig(JointDriveConfig::Zero(), {}); }

protected:
    JointDriveConfig ProcessConfig(const JointDriveConfig& value, HumanBone) const override {
        return value * multiplier;
    }
};

}  // namespace tether
