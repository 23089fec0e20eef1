/*
 * Matches the strength of an enemy's joints to the ropes holding it. Each physics step FixedUpdate
 * gets an entry from CurrentConfig and hands it to the physics rig; the entry carries a callback
 * into HeadRule for the limits of single bones. Entries must have gone through TakeOver first,
 * from Init or from the setter.
 */
#include "game/characters/CharacterDismembering.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/roles/IRope.h"

namespace tether {
namespace {

// Without an entry there is no limit to pick for any rope count: a set-up error.
void RequireEntries(const std::vector<RigDismemberingConfig>& configs) {
    if (configs.empty())
        throw std::invalid_argument("CharacterDismembering needs at least one config in ropesCountToConfig");
}

}  // namespace

void CharacterDismembering::Init() {
    RequireEntries(_ropesCountToConfig);
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    for (RigDismemberingConfig& config : _ropesCountToConfig) TakeOver(config);
}

void CharacterDismembering::SetRopesCountToConfig(std::vector<RigDismemberingConfig> configs) {
    // Checked before the move, so a throw leaves the old entries untouched. Without an owner yet,
    // TakeOver waits for Init, because it reads the owner's scale.
    RequireEntries(configs);
    _ropesCountToConfig = std::move(configs);
    if (Owner())
        for (RigDismemberingConfig& config : _ropesCountToConfig) TakeOver(config);
}

void CharacterDismembering::TakeOver(RigDismemberingConfig& config) {
    config.ProcessConfigAction = [this](const RigDismemberingConfig& c, const BoneBreakConfig& value, HumanBone bone) {
        return HeadRule(c, value, bone);
    };
    // Read once, and from x alone: a character resized later keeps the old multiplier until the
    // entries are set again.
    config.multiplier = Owner()->GetTransform().GetLossyScale().x;
}

BoneBreakConfig CharacterDismembering::HeadRule(const RigDismemberingConfig& config, const BoneBreakConfig& value,
                                                HumanBone bone) const {
    const DamagableCharacter* character = _damagableCharacter.Get();
    const bool headHeld = bone == HumanBone::Head && character && character->HeadShotEnabled() &&
                          character->IsRopeConnectedToBone(HumanBone::Head);
    // Swapped in before the default processing, so the head limit goes through the same steps as
    // any other value. headHeld is true only with a character, so the pointer is valid in that
    // branch.
    const BoneBreakConfig& chosen = headHeld ? character->HeadBoneBreakConfig() : value;
    return RigDismemberingConfig::ProcessConfigActionDefualt(config, chosen, bone);
}

const RigDismemberingConfig& CharacterDismembering::CurrentConfig() const {
    std::size_t count = 0;
    if (const DamagableCharacter* character = _damagableCharacter.Get()) {
        _ropesScratch.clear();
        character->EnumerateConnectedRopes(_ropesScratch);
        // A rope still running from the gun has not been finished by the player: it does not count.
        for (const IRope* rope : _ropesScratch)
            if (rope->IsFiniteConnection()) ++count;
        _ropesScratch.clear();
    }
    // With three entries, 0 ropes pick entry 0, 1 rope picks entry 1, and 5 ropes pick min(5, 2) =
    // 2. The array must not be empty, or size() - 1 would wrap around.
    return _ropesCountToConfig[std::min(count, _ropesCountToConfig.size() - 1)];
}

void CharacterDismembering::FixedUpdate() {
    // Not initialised, or initialisation refused an empty array.
    if (!Owner() || _ropesCountToConfig.empty()) return;
    if (ActiveRagdoll* ragdoll = Ragdoll())
        if (RigController* physicsRig = ragdoll->PhysicsRig()) physicsRig->SetDismemberingConfig(CurrentConfig());
}

TETHER_REGISTER(CharacterDismembering) {
    type.Field("ropesCountToConfig", &CharacterDismembering::_ropesCountToConfig);
}

}  // namespace tether
