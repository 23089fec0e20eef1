#pragma once
// Marks a character as an enemy: level sections collect their enemies by this module, and
// reach the enemy's other modules through its owner.
#include "game/characters/CharacterModule.h"

namespace tether {

class Enemy final : public CharacterModule {
    TETHER_TYPE(Enemy, CharacterModule)

protected:
    void Init() override {}
};

}  // namespace tether
