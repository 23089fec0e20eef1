#pragma once
// An animation state machine as authored: parameters, states playing clips, and the
// transitions between them.
//
// Parameters (float, int, bool, trigger) are addressed by AnimationHash of their names. Every
// state plays one clip at a speed, optionally multiplied by a float parameter. A transition
// leaves its state (or any state) when all its conditions hold and, when it has an exit time,
// once the state's normalized time passes it; it blends into its destination over `duration`
// seconds. A trigger is consumed by the transition it fires.
//
// The controller is shared by every animator that plays it; run-time values (parameter values,
// state times) live in each Animator. Authored form (clips by content path or {"guid": ...}):
//
//     {"type": "AnimatorController", "guid": "...",
//      "parameters": [{"name": "IsMoving", "type": "Bool"}, {"name": "Attack", "type": "Trigger"}],
//      "entryState": "Idle",
//      "states": [{"name": "Idle", "clip": "animation/robot/Idle.clip.json", "speed": 1,
//                  "transitions": [{"destination": "Walk", "duration": 0.2,
//                                   "conditions": [{"mode": "If", "parameter": "IsMoving"}]}],
//                  "behaviours": [{"type": "SomeBehaviour", ...fields}]}],
//      "anyStateTransitions": [...]}
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/Asset.h"

namespace tether {

template <typename E>
struct EnumName;

enum class AnimatorParameterType : std::int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
std::span<const EnumName<AnimatorParameterType>> TetherEnumNames(AnimatorParameterType);

struct AnimatorParameter {
    TETHER_VALUE_TYPE(AnimatorParameter)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;

    int nameHash = 0;  // derived
};

enum class AnimatorConditionMode : std::int32_t {
    If = 1,        // bool true or trigger set
    IfNot = 2,     // bool false
    Greater = 3,   // float or int above threshold
    Less = 4,      // float or int below threshold
    Equals = 6,    // int equal to threshold
    NotEqual = 7,  // int not equal to threshold
};
std::span<const EnumName<AnimatorConditionMode>> TetherEnumNames(AnimatorConditionMode);

struct AnimatorCondition {
    TETHER_VALUE_TYPE(AnimatorCondition)
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;

    int parameterIndex = -1;  // derived; -1 when the parameter does not exist
};

struct AnimatorTransition {
    TETHER_VALUE_TYPE(AnimatorTransition)
    std::string destination;  // state name
    std::vector<AnimatorCondition> conditions;
    float duration = 0.25f;  // blend seconds; 0 switches at once
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source state
    float offset = 0.0f;    // normalized time the destination starts at
    // Any-state transitions only: whether it may restart the state that is already playing.
    bool canTransitionToSelf = false;

    int destinationIndex = -1;  // derived; -1 when the destination does not exist
};

struct AnimatorState {
    TETHER_VALUE_TYPE(AnimatorState)
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1.0f;
    std::string speedParameter;  // optional float parameter multiplying the speed
    std::vector<AnimatorTransition> transitions;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;

    int nameHash = 0;              // derived
    int speedParameterIndex = -1;  // derived
};

class AnimatorController : public Asset {
    TETHER_TYPE(AnimatorController, Asset)

public:
    AnimatorController() = default;

    // Building in code. Each returns the new entry's index (or the reference to fill).
    int AddParameter(std::string name, AnimatorParameterType type);
    AnimatorParameter& Parameter(int index) { return _parameters.at(static_cast<std::size_t>(index)); }
    int AddState(std::string name, AnimationClip* clip, float speed = 1.0f);
    AnimatorState& State(int index) { return _states.at(static_cast<std::size_t>(index)); }
    AnimatorTransition& AddTransition(int fromState, std::string toState);
    AnimatorTransition& AddAnyStateTransition(std::string toState);
    // The state the machine starts in (by default the first one).
    void SetEntryState(std::string name);

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& AnyStateTransitions() const { return _anyStateTransitions; }
    int EntryStateIndex() const;

    int FindParameter(int nameHash) const;
    int FindState(int nameHash) const;

    // Derives hashes and resolves names to indices; logs every name that does not resolve.
    // Run after the authored fields are read and after editing built entries in place.
    void Prepare();
    // Prepare, when something was built since the last time.
    void EnsurePrepared() {
        if (!_prepared) Prepare();
    }

    // Advances whenever the controller is built or prepared; animators rebind when it moves.
    std::uint32_t Version() const { return _version; }

protected:
    void OnLoaded() override { Prepare(); }

private:
    void Touch();

    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _anyStateTransitions;
    std::string _entryState;
    std::uint32_t _version = 1;
    bool _prepared = false;
};

}  // namespace tether
