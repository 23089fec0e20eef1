/*
 * Looks up the animator on enabling, remembers it and joins its constraints. Disabling leaves that
 * remembered animator, not one searched for anew, so a change of parent in between does not
 * matter.
 */
#include "engine/animation/RigConstraint.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(RigConstraint) { type.Field("weight", &RigConstraint::_weight); }

void RigConstraint::SetWeight(float weight) { _weight = std::clamp(weight, 0.0f, 1.0f); }

void RigConstraint::OnEnable() {
    Animator* animator = GetGameObject().GetComponentInParent<Animator>(true);
    _animator = animator;
    if (animator) animator->AddConstraint(*this);
}

void RigConstraint::OnDisable() {
    if (Animator* animator = _animator.Get()) animator->RemoveConstraint(*this);
    _animator.Reset();
}

}  // namespace tether
