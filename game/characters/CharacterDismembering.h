#pragma once
// Sets the break limits of every joint of an enemy's physics rig each physics step, chosen by
// how many finished ropes hold the enemy: a free enemy cannot lose a limb, and a rope on its
// head lets the head come off at the character's own head limit.
#include <vector>

#include "game/characters/CharacterModule.h"
#include "game/characters/RigDismemberingConfig.h"

namespace tether {

class DamagableCharacter;
class IRope;

class CharacterDismembering final : public CharacterModule {
    TETHER_TYPE(CharacterDismembering, CharacterModule)

public:
    // Indexed by the number of finished ropes on the enemy; the last entry serves every count
    // beyond it. Once initialised, the entries apply this module's head rule and the character's
    // scale: they are only meaningful while the module lives.
    const std::vector<RigDismemberingConfig>& RopesCountToConfig() const { return _ropesCountToConfig; }
    // Throws on an empty array and keeps the one it had.
    void SetRopesCountToConfig(std::vector<RigDismemberingConfig> configs);

    // The entry for the ropes on the enemy now: counts a rope once per bone it is tied to.
    const RigDismemberingConfig& CurrentConfig() const;

    void FixedUpdate() override;

protected:
    // Throws on an empty config array.
    void Init() override;

private:
    // The character's head limit for a head a rope holds (with head shots on), then the scale.
    BoneBreakConfig HeadRule(const RigDismemberingConfig& config, const BoneBreakConfig& value, HumanBone bone) const;
    // Puts the head rule and the character's scale on an entry.
    void TakeOver(RigDismemberingConfig& config);

    std::vector<RigDismemberingConfig> _ropesCountToConfig{RigDismemberingConfig::Infinity(),
                                                            RigDismemberingConfig::Default(),
                                                            RigDismemberingConfig::Default()};
    Ref<DamagableCharacter> _damagableCharacter;
    mutable std::vector<IRope*> _ropesScratch;
};

}  // namespace tether
