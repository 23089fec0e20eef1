/*
 * Steers a ragdoll by handing it a new target rotation each frame, while the body's actual turning
 * happens elsewhere. The target is held as a reference that can go null, so Update looks it up
 * afresh each time.
 */
#include "game/characters/CharacterFollower.h"

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/roles/ILevelPlayer.h"

namespace tether {

void CharacterFollower::Init() {
    if (_fillWithPlayerAtStart) FillWithPlayer();
}

void CharacterFollower::OnActorActivated() {
    if (_fillWithPlayerAtActorActivated) FillWithPlayer();
}

void CharacterFollower::FillWithPlayer() {
    if (ILevelPlayer* player = ILevelPlayer::Instance()) _target = &player->PlayerTransform();
}

// Without a target or ragdoll the stored distance keeps its old value; DistanceToTarget() hides it
// behind infinity while the target is null.
void CharacterFollower::Update() {
    const Transform* target = _target.Get();
    ActiveRagdoll* ragdoll = Ragdoll();
    if (!target || !ragdoll) return;
    const Vector3 toTarget = target->GetPosition() - ragdoll->GetTransform().GetPosition();
    // Height counts too: a target 3 m ahead and 4 m up is 5 m away.
    _distanceToTarget = glm::length(toTarget);
    // Standing on the target gives no direction: the heading stays.
    if (_distanceToTarget > 0.0f) ragdoll->SetTargetRotation(LookRotation(toTarget));
}

TETHER_REGISTER(CharacterFollower) {
    type.Field("target", &CharacterFollower::_target)
        .Field("fillWithPlayerAtStart", &CharacterFollower::_fillWithPlayerAtStart)
        .Field("fillWithPlayerAtActorActivated", &CharacterFollower::_fillWithPlayerAtActorActivated);
}

}  // namespace tether
