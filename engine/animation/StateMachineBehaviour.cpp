/*
 * Registers the behaviour base type and tests state names by comparing their hashes.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include "engine/animation/AnimationHash.h"

namespace tether {

TETHER_REGISTER(StateMachineBehaviour) {}

bool AnimatorStateInfo::IsName(std::string_view name) const { return AnimationHash(name) == nameHash; }

}  // namespace tether
