#pragma once
// Every figure of a level, the player's and each robot's: the owner of its character modules.
#include "core/ModulesOwnerBehaviour.h"
#include "engine/core/Object.h"

namespace tether {

class ActiveRagdoll;

class Character final : public ModulesOwnerBehaviour<Character> {
    TETHER_TYPE(Character, ModulesOwnerBehaviour<Character>)

public:
    // The ragdoll module on the character's own object, looked up on creation; null when the
    // figure has none.
    ActiveRagdoll* Ragdoll() const { return _ragdoll.Get(); }

    void Awake() override;

private:
    Ref<ActiveRagdoll> _ragdoll;
};

}  // namespace tether
