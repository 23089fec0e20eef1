/*
 * Looks up the figure's ragdoll once in Awake; one added later stays unseen.
 */
#include "game/characters/Character.h"

#include "engine/core/GameObject.h"
#include "game/characters/ActiveRagdoll.h"

namespace tether {

void Character::Awake() { _ragdoll = GetGameObject().GetComponent<ActiveRagdoll>(); }

TETHER_REGISTER(Character) {}

}  // namespace tether
