/*
 * Finds the ragdoll through the owner on each call and caches nothing.
 */
#include "game/characters/CharacterModule.h"

namespace tether {

ActiveRagdoll* CharacterModule::Ragdoll() const {
    const Character* owner = Owner();
    return owner ? owner->Ragdoll() : nullptr;
}

TETHER_REGISTER(CharacterModule) {}

}  // namespace tether
