#pragma once
// The base of every character module: found and initialised by its Character (the owner).
#include "core/ModuleBehaviour.h"
#include "game/characters/Character.h"

namespace tether {

class ActiveRagdoll;

class CharacterModule : public ModuleBehaviour<Character> {
    TETHER_TYPE(CharacterModule, ModuleBehaviour<Character>)

public:
    void LateInit() override {}
    void DelayedInit() override {}

protected:
    // The owner's ragdoll; null before Init or for a figure without one.
    ActiveRagdoll* Ragdoll() const;
};

}  // namespace tether
