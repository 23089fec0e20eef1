#include "game/characters/Character.h"

#include "engine/core/GameObject.h"
#include "game/characters/ActiveRagdoll.h"

namespace tether {

void Character::Awake() { _ragdoll = GetGameObject().GetComponent<ActiveRagdoll>(); }

ActiveRagdoll* CharacterModule::Ragdoll() const {
    const Character* owner = Owner();
    return owner ? owner->Ragdoll() : nullptr;
}

TETHER_REGISTER(Character) {}
TETHER_REGISTER(CharacterModule) {}

}  // namespace tether
