#pragma once
// The component that plays an animator controller on a humanoid rig.
//
// Every frame update it advances the state machine by the frame's time (scaled by the global
// time scale unless it runs on unscaled time), follows the transitions whose conditions hold,
// samples and blends the playing clips, writes the local pose of every rig bone those clips
// animate, applies its rig constraints, and then tells state behaviours and clip events what
// happened. Bones no clip of the controller animates are never written, so other code may
// move them. The animator runs late in the frame update (execution order 1000), after the
// components that set its parameters; rig look-ups work from creation on.
//
// Per-frame work allocates nothing: buffers are sized when the controller, the overrides or
// the rig are bound.
#include <array>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationHash.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/animation/HumanPose.h"
#include "engine/animation/HumanRig.h"
#include "engine/core/Component.h"

namespace tether {

class Transform;
class RigConstraint;

class Animator final : public Component {
    TETHER_TYPE(Animator, Component)

public:
    Animator() = default;
    ~Animator() override;

    // Set-up. Changing the controller restarts it: entry state, default parameter values.
    AnimatorController* GetController() const { return _controller.Get(); }
    void SetController(AnimatorController* controller);
    // Installs clip replacements over their controller, which becomes this animator's controller
    // (without a restart when it already was). Null removes the replacements.
    AnimatorOverrideController* GetOverrideController() const { return _overrideController.Get(); }
    void SetOverrideController(AnimatorOverrideController* overrides);
    HumanRig* GetRig() const { return _rig.Get(); }
    void SetRig(HumanRig* rig);
    // Re-reads the rig's transforms and their current local pose as the rest pose.
    void Rebind();

    // Playback speed of the whole machine (1 = authored speed).
    float GetSpeed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    bool UsesUnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    // The object that plays a humanoid bone, or null when the rig does not map it.
    Transform* GetBoneTransform(HumanBone bone);
    // Whether the animator writes this transform's local pose every frame.
    bool IsAnimated(const Transform& transform) const;

    // Parameters, by AnimationHash of the name or by name. Unknown names and wrong kinds write
    // a warning (once per parameter) and change nothing; reads of them give 0 / false.
    void SetFloat(int id, float value);
    void SetInteger(int id, int value);
    void SetBool(int id, bool value);
    // A set trigger stays set until a transition that tests it fires, or until reset.
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    bool GetBool(int id) const;  // also answers whether a trigger is set
    bool HasParameter(int id) const;

    void SetFloat(std::string_view name, float value) { SetFloat(AnimationHash(name), value); }
    void SetInteger(std::string_view name, int value) { SetInteger(AnimationHash(name), value); }
    void SetBool(std::string_view name, bool value) { SetBool(AnimationHash(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(AnimationHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(AnimationHash(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(AnimationHash(name)); }
    int GetInteger(std::string_view name) const { return GetInteger(AnimationHash(name)); }
    bool GetBool(std::string_view name) const { return GetBool(AnimationHash(name)); }

    // Jumps to a state (at a normalized time), or blends into it over `seconds`, at the next
    // evaluation. Unknown states write a warning.
    void Play(int stateHash, float normalizedTime = 0.0f);
    void Play(std::string_view state, float normalizedTime = 0.0f) { Play(AnimationHash(state), normalizedTime); }
    void CrossFade(int stateHash, float seconds, float normalizedTime = 0.0f);
    void CrossFade(std::string_view state, float seconds, float normalizedTime = 0.0f) {
        CrossFade(AnimationHash(state), seconds, normalizedTime);
    }

    // The playing state, and the state being blended into (index -1 when none).
    AnimatorStateInfo GetCurrentStateInfo() const;
    AnimatorStateInfo GetNextStateInfo() const;
    bool IsInTransition() const { return _next.state >= 0; }
    // 0 to 1 through the running blend; 0 when none runs.
    float TransitionProgress() const;
    // The clip the current state plays, after overrides.
    const AnimationClip* CurrentClip() const;

    // Advances the animator by `seconds` now, as the frame update does with the frame's time.
    void Evaluate(float seconds);

    void Update() override;

private:
    friend class RigConstraint;

    struct ParameterValue {
        int hash;
        AnimatorParameterType type;
        float f;
        int i;
        bool b;
    };
    struct PlayingState {
        int state = -1;
        double time = 0.0;      // seconds into the state, unwrapped
        double previous = 0.0;  // at the last evaluation
        bool fresh = true;      // not advanced yet: its start time counts for events
    };
    enum class Callback : std::uint8_t { Enter, Exit };
    struct PendingCallback {
        Callback kind;
        int state;
        AnimatorStateInfo info;
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };
    struct PendingPlay {
        int state = -1;
        float normalizedTime = 0.0f;
        float duration = 0.0f;
    };

    void EnsureBound();
    void BindController();
    void BindClips();
    void BindRig();
    void Restart();

    ParameterValue* FindParameter(int id, AnimatorParameterType type, const char* operation);
    const ParameterValue* FindParameter(int id) const;
    void WarnOnce(int id, const std::string& message);

    const AnimatorState& StateAt(int index) const;
    AnimationClip* ClipOf(int state) const { return _stateClips[static_cast<std::size_t>(state)].Get(); }
    // The bound controller, while it is still the one set (it may have been destroyed since).
    const AnimatorController* Bound() const {
        return _boundController && _controller.Get() == _boundController ? _boundController : nullptr;
    }
    float StateSpeed(int state) const;
    float LengthOf(int state) const;
    AnimatorStateInfo InfoOf(const PlayingState& playing) const;

    void Enter(PlayingState& playing, int state, float normalizedTime);
    void Exit(PlayingState& playing);
    void Advance(PlayingState& playing, float seconds);
    void CollectEvents(const PlayingState& playing);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const PlayingState& playing, float exitTime) const;
    const AnimatorTransition* FindTransition() const;
    void StartTransition(int destination, float duration, float normalizedTime);
    void ConsumeTriggers(const AnimatorTransition& t);
    void ApplyPendingPlay();
    void SamplePose();
    void WritePose();
    void RunConstraints();
    void RunCallbacks();

    void AddConstraint(RigConstraint& constraint);
    void RemoveConstraint(RigConstraint& constraint);

    // Authored.
    Ref<AnimatorController> _controller;
    Ref<AnimatorOverrideController> _overrideController;
    Ref<HumanRig> _rig;
    float _speed = 1.0f;
    bool _unscaledTime = false;

    // Bindings.
    AnimatorController* _boundController = nullptr;
    std::uint32_t _boundControllerVersion = 0;
    AnimatorOverrideController* _boundOverrides = nullptr;
    std::uint32_t _boundOverridesVersion = 0;
    bool _rigBound = false;
    std::vector<ParameterValue> _parameters;
    std::vector<Ref<AnimationClip>> _stateClips;
    std::array<Ref<Transform>, kHumanBoneCount> _bones;
    HumanBoneMask _rigMask = 0;
    HumanBoneMask _rotationMask = 0;  // written bones: animated by a clip and mapped by the rig
    HumanBoneMask _positionMask = 0;
    std::vector<int> _warned;

    // Playback.
    PlayingState _current;
    PlayingState _next;
    float _transitionElapsed = 0.0f;
    float _transitionDuration = 0.0f;
    bool _fromFrozenPose = false;  // an interrupted blend continues from the pose it had reached
    PendingPlay _pendingPlay;

    HumanPose _restPose;
    HumanPose _pose;
    HumanPose _blendPose;
    HumanPose _frozenPose;

    std::vector<PendingCallback> _callbacks;
    std::vector<PendingEvent> _events;
    std::vector<Ref<RigConstraint>> _constraints;
};

}  // namespace tether
