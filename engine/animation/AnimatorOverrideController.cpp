/*
 * Keeps a list of clip replacements over another controller and answers which clip plays in place
 * of an original. Changes advance the version, by which animators notice that they must look their
 * clips up again.
 */
#include "engine/animation/AnimatorOverrideController.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(AnimationClipOverride) {
    type.Field("original", &AnimationClipOverride::original);
    type.Field("replacement", &AnimationClipOverride::replacement);
}
TETHER_REGISTER(AnimatorOverrideController) {
    type.Field("controller", &AnimatorOverrideController::_controller);
    type.Field("overrides", &AnimatorOverrideController::_overrides);
}

AnimatorOverrideController& AnimatorOverrideController::Create(AnimatorController* controller) {
    return static_cast<AnimatorOverrideController&>(
        Engine::Current().Adopt(std::make_unique<AnimatorOverrideController>(controller)));
}

void AnimatorOverrideController::SetController(AnimatorController* controller) {
    _controller = controller;
    ++_version;
}

void AnimatorOverrideController::SetOverride(AnimationClip* original, AnimationClip* replacement) {
    if (!original) return;
    for (auto& o : _overrides)
        if (o.original.Get() == original) {
            // Setting the same replacement again leaves the version alone, so animators do not
            // rebind for nothing.
            if (o.replacement.Get() != replacement) {
                o.replacement = replacement;
                ++_version;
            }
            return;
        }
    _overrides.push_back(AnimationClipOverride{original, replacement});
    ++_version;
}

// Replacements do not chain: with A replaced by B and B by C, A gives B. An entry whose
// replacement is null gives the original back.
AnimationClip* AnimatorOverrideController::Resolve(AnimationClip* original) const {
    if (!original) return nullptr;
    for (const auto& o : _overrides)
        if (o.original.Get() == original) {
            if (AnimationClip* r = o.replacement.Get()) return r;
            break;
        }
    return original;
}

}  // namespace tether
