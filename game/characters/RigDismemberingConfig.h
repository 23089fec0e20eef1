#pragma once
// The break limits of a rig, bone by bone. Every chosen value goes through a replaceable
// action; the default one scales force and torque by the multiplier.
#include <functional>

#include "game/characters/BoneBreakConfig.h"
#include "game/characters/RigConfig.h"

namespace tether {

class RigDismemberingConfig final : public RigConfig<BoneBreakConfig> {
    TETHER_VALUE_TYPE(RigDismemberingConfig)

public:
    using Action = std::function<BoneBreakConfig(const RigDismemberingConfig&, const BoneBreakConfig&, HumanBone)>;

    RigDismemberingConfig(const BoneBreakConfig& defaultConfig, std::vector<Override> overrides)
        : RigConfig(defaultConfig, std::move(overrides)) {}
    // BoneBreakConfig::Default for every bone (one empty override entry).
    RigDismemberingConfig()
        : RigDismemberingConfig(BoneBreakConfig::Default(), {Override::Default(BoneBreakConfig::Default())}) {}

    static RigDismemberingConfig Default() { return {}; }
    // Joints that never break.
    static RigDismemberingConfig Infinity() { return {BoneBreakConfig::Infinity(), {}}; }

    // Force and torque times the config's multiplier.
    static BoneBreakConfig ProcessConfigActionDefualt(const RigDismemberingConfig& config, const BoneBreakConfig& value,
                                                      HumanBone bone);

    // Not stored: an owning module sets its own rule at run time. Never empty.
    Action ProcessConfigAction = &ProcessConfigActionDefualt;

protected:
    BoneBreakConfig ProcessConfig(const BoneBreakConfig& value, HumanBone bone) const override {
        return ProcessConfigAction(*this, value, bone);
    }
};

}  // namespace tether
