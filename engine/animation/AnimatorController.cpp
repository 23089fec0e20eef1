/*
 * Builds an animation state machine, from code or from authored fields, and turns the names in it
 * into indices. The Add calls and SetEntryState store names and mark the controller unprepared;
 * Prepare then hashes the names, resolves transitions, conditions and speed parameters against
 * those hashes, and creates the behaviours. The find methods compare stored hashes, so their
 * answers can be relied on only once Prepare has run. Both building and preparing advance the
 * version, which animators compare to know when to rebind.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationHash.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

// The enumerator values have gaps (1, 3, 4, 9), so each is paired with its name instead of serving
// as an index. The unnamed argument only picks the overload, and the static table outlives the
// returned span.
std::span<const EnumName<AnimatorParameterType>> TetherEnumNames(AnimatorParameterType) {
    static const EnumName<AnimatorParameterType> names[] = {
        {AnimatorParameterType::Float, "Float"},
        {AnimatorParameterType::Int, "Int"},
        {AnimatorParameterType::Bool, "Bool"},
        {AnimatorParameterType::Trigger, "Trigger"},
    };
    return names;
}

std::span<const EnumName<AnimatorConditionMode>> TetherEnumNames(AnimatorConditionMode) {
    static const EnumName<AnimatorConditionMode> names[] = {
        {AnimatorConditionMode::If, "If"},         {AnimatorConditionMode::IfNot, "IfNot"},
        {AnimatorConditionMode::Greater, "Greater"}, {AnimatorConditionMode::Less, "Less"},
        {AnimatorConditionMode::Equals, "Equals"}, {AnimatorConditionMode::NotEqual, "NotEqual"},
    };
    return names;
}

TETHER_REGISTER(AnimatorParameter) {
    type.Field("name", &AnimatorParameter::name);
    type.Field("type", &AnimatorParameter::type);
    type.Field("defaultFloat", &AnimatorParameter::defaultFloat);
    type.Field("defaultInt", &AnimatorParameter::defaultInt);
    type.Field("defaultBool", &AnimatorParameter::defaultBool);
}
TETHER_REGISTER(AnimatorCondition) {
    type.Field("mode", &AnimatorCondition::mode);
    type.Field("parameter", &AnimatorCondition::parameter);
    type.Field("threshold", &AnimatorCondition::threshold);
}
// destinationIndex is left out, like the other derived fields of these types, because Prepare
// recomputes them from the names.
TETHER_REGISTER(AnimatorTransition) {
    type.Field("destination", &AnimatorTransition::destination);
    type.Field("conditions", &AnimatorTransition::conditions);
    type.Field("duration", &AnimatorTransition::duration);
    type.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    type.Field("exitTime", &AnimatorTransition::exitTime);
    type.Field("offset", &AnimatorTransition::offset);
    type.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}
TETHER_REGISTER(AnimatorState) {
    type.Field("name", &AnimatorState::name);
    type.Field("clip", &AnimatorState::clip);
    type.Field("speed", &AnimatorState::speed);
    type.Field("speedParameter", &AnimatorState::speedParameter);
    type.Field("transitions", &AnimatorState::transitions);
    type.Field("behaviours", &AnimatorState::behaviours);
}
TETHER_REGISTER(AnimatorController) {
    type.Field("parameters", &AnimatorController::_parameters);
    type.Field("entryState", &AnimatorController::_entryState);
    type.Field("states", &AnimatorController::_states);
    type.Field("anyStateTransitions", &AnimatorController::_anyStateTransitions);
}

// Clearing the flag makes the next EnsurePrepared resolve names again; the new version tells
// animators their bindings are stale.
void AnimatorController::Touch() {
    _prepared = false;
    ++_version;
}

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    _parameters.push_back(std::move(p));
    Touch();
    return static_cast<int>(_parameters.size()) - 1;
}

int AnimatorController::AddState(std::string name, AnimationClip* clip, float speed) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = clip;
    s.speed = speed;
    _states.push_back(std::move(s));
    Touch();
    return static_cast<int>(_states.size()) - 1;
}

// A fromState out of range throws from State before anything changes. The returned reference is
// for filling in conditions and timing; adding another transition to the same state may move the
// list and leave it dangling.
AnimatorTransition& AnimatorController::AddTransition(int fromState, std::string toState) {
    AnimatorTransition t;
    t.destination = std::move(toState);
    auto& list = State(fromState).transitions;
    list.push_back(std::move(t));
    Touch();
    return list.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string toState) {
    AnimatorTransition t;
    t.destination = std::move(toState);
    _anyStateTransitions.push_back(std::move(t));
    Touch();
    return _anyStateTransitions.back();
}

void AnimatorController::SetEntryState(std::string name) {
    _entryState = std::move(name);
    Touch();
}

// Falls back to the first state when the entry name is empty or unknown, and gives -1 only without
// states. With states Idle and Walk, entry "Walk" gives 1 and "Run" gives 0.
int AnimatorController::EntryStateIndex() const {
    if (_states.empty()) return -1;
    if (_entryState.empty()) return 0;
    const int found = FindState(AnimationHash(_entryState));
    return found >= 0 ? found : 0;
}

int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Of two states with the same name the first wins, so the second cannot be reached by name.
int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

void AnimatorController::Prepare() {
    const std::string& me = GetPath().empty() ? GetName() : GetPath();
    // All hashes come first: the look-ups below compare them, and a transition may name a state
    // later in the list.
    for (auto& p : _parameters) p.nameHash = AnimationHash(p.name);
    for (auto& s : _states) s.nameHash = AnimationHash(s.name);

    auto resolve = [&](AnimatorTransition& t, std::string_view from) {
        t.destinationIndex = FindState(AnimationHash(t.destination));
        if (t.destinationIndex < 0)
            Log::Warning("AnimatorController '" + me + "': transition from '" + std::string(from) +
                         "' to unknown state '" + t.destination + "' is ignored");
        if (t.conditions.empty() && !t.hasExitTime) {
            // It would fire on every frame; authoring mistake rather than intent.
            Log::Warning("AnimatorController '" + me + "': transition from '" + std::string(from) + "' to '" +
                         t.destination + "' has neither conditions nor an exit time and is ignored");
            // Clearing the index drops the transition the same way as an unknown destination does.
            t.destinationIndex = -1;
        }
        // Conditions are resolved even when the transition is already ignored, so one pass logs
        // all the bad names.
        for (auto& c : t.conditions) {
            c.parameterIndex = FindParameter(AnimationHash(c.parameter));
            if (c.parameterIndex < 0)
                Log::Warning("AnimatorController '" + me + "': transition from '" + std::string(from) + "' to '" +
                             t.destination + "' tests unknown parameter '" + c.parameter + "' and never fires");
        }
    };
    for (auto& s : _states) {
        s.speedParameterIndex = -1;
        if (!s.speedParameter.empty()) {
            s.speedParameterIndex = FindParameter(AnimationHash(s.speedParameter));
            if (s.speedParameterIndex < 0 ||
                _parameters[static_cast<std::size_t>(s.speedParameterIndex)].type != AnimatorParameterType::Float) {
                Log::Warning("AnimatorController '" + me + "': state '" + s.name + "' speed parameter '" +
                             s.speedParameter + "' is not a float parameter");
                s.speedParameterIndex = -1;
            }
        }
        for (auto& t : s.transitions) resolve(t, s.name);
        for (auto& b : s.behaviours)
            if (b && !b->_created) {
                // Prepare can run many times, so the flag keeps OnCreate to one call per
                // behaviour; it is set first so that a nested Prepare from OnCreate does not
                // repeat it.
                b->_created = true;
                b->OnCreate();
            }
    }
    for (auto& t : _anyStateTransitions) resolve(t, "Any State");
    if (!_entryState.empty() && FindState(AnimationHash(_entryState)) < 0)
        Log::Warning("AnimatorController '" + me + "': entry state '" + _entryState +
                     "' does not exist; the first state is used");
    _prepared = true;
    // Advances even when nothing was built, since entries edited in place do not go through Touch.
    ++_version;
}

}  // namespace tether
