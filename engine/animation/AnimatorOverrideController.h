#pragma once
// A controller that plays another controller's state machine with some of its clips replaced.
// Animators see a replacement from their next frame on, keeping the state and its time.
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace tether {

struct AnimationClipOverride {
    TETHER_VALUE_TYPE(AnimationClipOverride)
    Ref<AnimationClip> original;
    Ref<AnimationClip> replacement;  // empty: the original plays
};

class AnimatorOverrideController : public Asset {
    TETHER_TYPE(AnimatorOverrideController, Asset)

public:
    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(AnimatorController* controller) : _controller(controller) {}

    // A run-time override controller over `controller`, owned by the current engine (Destroy
    // frees it; otherwise it lives until the engine ends).
    static AnimatorOverrideController& Create(AnimatorController* controller);

    AnimatorController* GetController() const { return _controller.Get(); }
    void SetController(AnimatorController* controller);

    // Plays `replacement` wherever the state machine plays `original`; null restores the
    // original.
    void SetOverride(AnimationClip* original, AnimationClip* replacement);
    // The clip that plays in place of `original` (the original itself when not replaced).
    AnimationClip* Resolve(AnimationClip* original) const;

    const std::vector<AnimationClipOverride>& Overrides() const { return _overrides; }
    std::uint32_t Version() const { return _version; }

private:
    Ref<AnimatorController> _controller;
    std::vector<AnimationClipOverride> _overrides;
    std::uint32_t _version = 1;
};

}  // namespace tether
