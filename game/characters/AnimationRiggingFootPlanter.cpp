/*
 * Chooses after each frame's animation which of two constraints controls the foot. LateUpdate
 * first gives it to the reference constraint, then casts a ray downward and hands over to the IK
 * only if the foot is too low. A return after that reset therefore leaves the animated pose in
 * place. On a miss the last hit point keeps its earlier value.
 */
#include "game/characters/AnimationRiggingFootPlanter.h"

#include "engine/animation/MultiParentConstraint.h"
#include "engine/animation/TwoBoneIKConstraint.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void AnimationRiggingFootPlanter::LateUpdate() {
    MultiParentConstraint* reference = _footRefConstraint.Get();
    TwoBoneIKConstraint* ik = _footIK.Get();
    Transform* rayPoint = _raycastPoint.Get();
    if (!reference || !ik || !rayPoint) return;
    ik->SetWeight(0.0f);
    reference->SetWeight(1.0f);
    const Transform& animatedFoot = reference->GetConstrainedObject();
    GetTransform().SetPosition(animatedFoot.GetPosition());
    const float height = animatedFoot.GetPosition().y;

    // With the default offset 1 and distance 1.5, the ray covers from 1 above the point to 0.5
    // below it.
    _lastRayStart = rayPoint->GetPosition() + kVector3Up * _rayYOffset;
    RaycastHit hit;
    if (!Physics::Raycast(_lastRayStart, -kVector3Up, hit, _rayDistance, _mask)) return;
    _lastHitPoint = hit.point;
    // With the default offset 0.11 and ground at 2, a foot at 2.2 stays animated, while one at
    // 2.05 is raised to 2.11.
    if (height >= hit.point.y + _plantedYOffset) return;
    ik->SetWeight(1.0f);
    if (Transform* target = ik->GetTarget())
        target->SetPositionAndRotation(hit.point + kVector3Up * _plantedYOffset,
                                       FromToRotation(kVector3Up, hit.normal) * animatedFoot.GetRotation());
}

TETHER_REGISTER(AnimationRiggingFootPlanter) {
    type.Field("footRefConstraint", &AnimationRiggingFootPlanter::_footRefConstraint)
        .Field("footIK", &AnimationRiggingFootPlanter::_footIK)
        .Field("rayYOffset", &AnimationRiggingFootPlanter::_rayYOffset)
        .Field("rayDistance", &AnimationRiggingFootPlanter::_rayDistance)
        .Field("plantedYOffset", &AnimationRiggingFootPlanter::_plantedYOffset)
        .Field("mask", &AnimationRiggingFootPlanter::_mask)
        .Field("raycastPoint", &AnimationRiggingFootPlanter::_raycastPoint);
}

}  // namespace tether
