#pragma once
// Code attached to a state of an animator controller, told when the state is entered, on
// every frame it plays and when it is left.
//
// A behaviour belongs to its controller and is shared by every animator that plays it; each
// call names the animator, so per-animator state belongs on the animator's object.
#include "engine/reflect/TypeInfo.h"

namespace tether {

class Animator;

// The playing state as behaviours and game code see it.
struct AnimatorStateInfo {
    int nameHash = 0;             // AnimationHash of the state's name
    int index = -1;               // the state's index in its controller
    float normalizedTime = 0.0f;  // 0 at the start, 1 at the end of the first pass, 2.5 mid-third
    float length = 0.0f;          // clip seconds
    float speed = 1.0f;           // the state's speed times its speed parameter
    bool loop = false;

    bool IsName(std::string_view name) const;
};

class StateMachineBehaviour : public Reflected {
    TETHER_TYPE(StateMachineBehaviour, void)

public:
    StateMachineBehaviour() = default;

    // Once, before the behaviour's first call, with its authored fields read (hash names here).
    virtual void OnCreate() {}

    // Order for one state: Enter on the frame it starts (also the first frame of a blend into
    // it), then Update and Move every frame it plays (blending out included), then Exit once it
    // stops playing. Update runs after the state machine advanced, Move after the pose of the
    // frame was written to the rig.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateMove(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

private:
    friend class AnimatorController;
    bool _created = false;
};

}  // namespace tether
