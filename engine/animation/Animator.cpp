/*
 * Plays a controller's states on the bones of a rig. Evaluate advances the clip times, picks a
 * transition, samples and blends the pose, writes it to the transforms, then runs constraints and
 * callbacks, in that order. At most two states play: _current and, during a blend, _next; after an
 * interrupted blend a frozen pose stands in for _current. EnsureBound must come first, since it
 * turns the rig, parameters and clips into arrays that the other steps index without checks. Play
 * requests, callbacks and events are queued, so the state machine does not change under a running
 * step.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/animation/AnimationEventReceivers.h"
#include "engine/animation/RigConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Animator) {
    type.ExecutionOrder(1000);
    type.Field("controller", &Animator::_controller);
    type.Field("overrideController", &Animator::_overrideController);
    type.Field("rig", &Animator::_rig);
    type.Field("speed", &Animator::_speed);
    type.Field("unscaledTime", &Animator::_unscaledTime);
}

namespace {
// Capacity given to the queues at binding. Clearing a vector keeps its capacity, so an evaluation
// that queues up to 16 entries need not allocate.
constexpr std::size_t kReservedCallbacks = 16;
constexpr std::size_t kReservedEvents = 16;

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

Animator::~Animator() = default;

// ---- set-up -------------------------------------------------------------------------------

void Animator::SetController(AnimatorController* controller) {
    // An override set belongs to one controller, and BindClips ignores it for another, so it does
    // not outlive the change.
    if (_overrideController && _overrideController->GetController() != controller) _overrideController.Reset();
    _controller = controller;
    _boundController = nullptr;  // a new controller restarts even when it is the same object
}

void Animator::SetOverrideController(AnimatorOverrideController* overrides) {
    _overrideController = overrides;
    if (overrides && overrides->GetController() != _controller.Get()) {
        _controller = overrides->GetController();
        _boundController = nullptr;
    }
    _boundOverrides = nullptr;
}

void Animator::SetRig(HumanRig* rig) {
    _rig = rig;
    _rigBound = false;
}

void Animator::Rebind() {
    _rigBound = false;
    BindRig();
    BindClips();
}

// Compares the sources with what was last bound and redoes just the parts that changed. The order
// matters: BindClips reads both the rig mask from BindRig and the controller from BindController,
// so it runs last and follows a change in either.
void Animator::EnsureBound() {
    bool clips = false;
    if (!_rigBound) {
        BindRig();
        clips = true;
    }
    AnimatorController* controller = _controller.Get();
    if (controller) controller->EnsurePrepared();
    if (controller != _boundController || (controller && controller->Version() != _boundControllerVersion)) {
        BindController();
        clips = true;
    }
    AnimatorOverrideController* overrides = _overrideController.Get();
    if (overrides != _boundOverrides || (overrides && overrides->Version() != _boundOverridesVersion)) clips = true;
    if (clips) BindClips();
}

void Animator::BindController() {
    AnimatorController* controller = _controller.Get();
    // Read before _boundController is overwritten below. The same pointer here means that only the
    // controller's version changed, so playback and parameter values can carry on.
    const bool restart = controller != _boundController;
    // Keep values of parameters that survive an edit of the same controller.
    std::vector<ParameterValue> previous = std::move(_parameters);
    // A moved-from vector has no guaranteed content, so it is emptied before being refilled.
    _parameters.clear();
    if (controller) {
        _parameters.reserve(controller->Parameters().size());
        // The values are stored in the controller's own parameter order, because conditions and
        // state speeds refer to parameters by index.
        for (const auto& p : controller->Parameters()) {
            // A trigger starts unset even if its authored default is true; otherwise it could
            // start a transition without anyone having set it.
            ParameterValue v{p.nameHash, p.type, p.defaultFloat, p.defaultInt,
                             p.type == AnimatorParameterType::Trigger ? false : p.defaultBool};
            if (!restart)
                for (const auto& old : previous)
                    if (old.hash == v.hash && old.type == v.type) v = old;
            _parameters.push_back(v);
        }
    }
    _boundController = controller;
    _boundControllerVersion = controller ? controller->Version() : 0;
    const int stateCount = controller ? static_cast<int>(controller->States().size()) : 0;
    // Playing states are held as indices. If an edit leaves 3 states while state 3 or higher is
    // playing, that index no longer exists and playback begins again from the entry state.
    if (restart || _current.state >= stateCount || _next.state >= stateCount) Restart();
    _callbacks.reserve(kReservedCallbacks);
    _events.reserve(kReservedEvents);
}

void Animator::Restart() {
    _current = PlayingState{};
    _next = PlayingState{};
    _transitionElapsed = 0.0f;
    _transitionDuration = 0.0f;
    _fromFrozenPose = false;
    // A pending play holds a state index of the earlier binding, so it is dropped too.
    _pendingPlay = PendingPlay{};
}

// Resolves the clip of each state once, with overrides applied, and works out which bones the
// controller can move. The masks are the union over all states, which is why a bone is still
// written while a state that does not animate it plays.
void Animator::BindClips() {
    AnimatorController* controller = _boundController;
    AnimatorOverrideController* overrides = _overrideController.Get();
    // Overrides made for a different controller are ignored, and the states keep their own clips.
    if (overrides && overrides->GetController() != controller) overrides = nullptr;
    _stateClips.clear();
    HumanBoneMask rotation = 0, position = 0;
    if (controller) {
        _stateClips.reserve(controller->States().size());
        for (const auto& s : controller->States()) {
            AnimationClip* clip = s.clip.Get();
            if (overrides) clip = overrides->Resolve(clip);
            // States without a clip get an empty entry as well, so that _stateClips can be indexed
            // by state.
            _stateClips.emplace_back(clip);
            if (clip) {
                rotation |= clip->RotationMask();
                position |= clip->PositionMask();
            }
        }
    }
    _rotationMask = rotation & _rigMask;
    _positionMask = position & _rigMask;
    // Records the assigned overrides even if they were ignored above; otherwise EnsureBound would
    // see a difference and bind the clips again at each evaluation.
    _boundOverrides = _overrideController.Get();
    _boundOverridesVersion = _boundOverrides ? _boundOverrides->Version() : 0;
}

void Animator::BindRig() {
    // Set before the early return, so an animator without a rig does not repeat this work at each
    // evaluation.
    _rigBound = true;
    _rigMask = 0;
    for (auto& b : _bones) b.Reset();
    // Bones that the rig does not map, or whose transform is not found, keep this neutral rest
    // pose and stay out of _rigMask, so they are never written.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        _restPose.positions[i] = kVector3Zero;
        _restPose.rotations[i] = kQuaternionIdentity;
    }
    const HumanRig* rig = _rig.Get();
    if (!rig) return;
    Transform& self = GetTransform();
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBone>(i);
        const std::string* path = rig->PathOf(bone);
        if (!path) continue;
        // An empty path means the animator's own transform.
        Transform* t = path->empty() ? &self : self.Find(*path);
        if (!t) {
            Log::Warning("Animator on '" + GetGameObject().GetName() + "': rig '" + rig->GetName() + "' maps " +
                         std::string(HumanBoneName(bone)) + " to '" + *path + "', which does not exist");
            continue;
        }
        _bones[static_cast<std::size_t>(i)] = t;
        _rigMask |= HumanBoneBit(bone);
        // The rest pose is whatever the transforms hold at the moment of binding. SamplePose
        // starts from it, so it decides where bones go that the playing clip leaves alone.
        _restPose.positions[i] = t->GetLocalPosition();
        _restPose.rotations[i] = t->GetLocalRotation();
    }
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
    if (!IsValidHumanBone(bone)) return nullptr;
    if (!_rigBound) BindRig();
    return _bones[static_cast<std::size_t>(bone)].Get();
}

bool Animator::IsAnimated(const Transform& transform) const {
    // Visits the set bits from the lowest up, as m & (m - 1) clears the lowest one: 20 (binary
    // 10100) gives bone 2, then becomes 16 and gives bone 4, then becomes 0.
    for (HumanBoneMask m = _rotationMask | _positionMask; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        if (_bones[static_cast<std::size_t>(i)].Get() == &transform) return true;
    }
    return false;
}

// ---- parameters ---------------------------------------------------------------------------

void Animator::WarnOnce(int id, const std::string& message) {
    // Parameters, states and events share this list of hashes, so an id that has been reported
    // once stays silent in its other roles too.
    if (std::find(_warned.begin(), _warned.end(), id) != _warned.end()) return;
    _warned.push_back(id);
    Log::Warning("Animator on '" + GetGameObject().GetName() + "': " + message);
}

const Animator::ParameterValue* Animator::FindParameter(int id) const {
    for (const auto& p : _parameters)
        if (p.hash == id) return &p;
    return nullptr;
}

Animator::ParameterValue* Animator::FindParameter(int id, AnimatorParameterType type, const char* operation) {
    // Binding here lets parameters be set before the first evaluation. The const lookup above does
    // not bind, so until then the getters return 0 or false.
    EnsureBound();
    for (auto& p : _parameters)
        if (p.hash == id) {
            if (p.type == type) return &p;
            WarnOnce(id, std::string(operation) + ": parameter " + std::to_string(id) + " is a " + TypeName(p.type) +
                             ", not a " + TypeName(type));
            return nullptr;
        }
    WarnOnce(id, std::string(operation) + ": parameter " + std::to_string(id) + " does not exist");
    return nullptr;
}

void Animator::SetFloat(int id, float value) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
void Animator::SetInteger(int id, int value) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
void Animator::SetBool(int id, bool value) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetTrigger(int id) {
    // The trigger stays set over later evaluations until a transition that tests it is taken or
    // ResetTrigger clears it.
    if (auto* p = FindParameter(id, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
float Animator::GetFloat(int id) const {
    const auto* p = FindParameter(id);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}
int Animator::GetInteger(int id) const {
    const auto* p = FindParameter(id);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}
bool Animator::GetBool(int id) const {
    const auto* p = FindParameter(id);
    return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) && p->b;
}
bool Animator::HasParameter(int id) const { return FindParameter(id) != nullptr; }

// ---- states -------------------------------------------------------------------------------

const AnimatorState& Animator::StateAt(int index) const {
    return _boundController->States()[static_cast<std::size_t>(index)];
}

float Animator::StateSpeed(int state) const {
    const AnimatorState& s = StateAt(state);
    float speed = s.speed;
    // The parameter scales the authored speed: a speed of 1.5 with a parameter value of 2 plays at
    // 3. A negative product runs the state backwards.
    if (s.speedParameterIndex >= 0) speed *= _parameters[static_cast<std::size_t>(s.speedParameterIndex)].f;
    return speed;
}

float Animator::LengthOf(int state) const {
    const AnimationClip* clip = ClipOf(state);
    return clip ? clip->Length() : 0.0f;
}

AnimatorStateInfo Animator::InfoOf(const PlayingState& playing) const {
    AnimatorStateInfo info;
    if (playing.state < 0 || !Bound()) return info;
    const AnimatorState& s = StateAt(playing.state);
    const AnimationClip* clip = ClipOf(playing.state);
    info.nameHash = s.nameHash;
    info.index = playing.state;
    info.length = clip ? clip->Length() : 0.0f;
    // Not wrapped, so it counts loops: 2 seconds into a clip of 0.8 gives 2.5. A state without a
    // clip or length reports 1, as if finished.
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(playing.time / info.length) : 1.0f;
    info.speed = StateSpeed(playing.state);
    info.loop = clip && clip->IsLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const { return InfoOf(_current); }
AnimatorStateInfo Animator::GetNextStateInfo() const { return InfoOf(_next); }

float Animator::TransitionProgress() const {
    if (_next.state < 0 || _transitionDuration <= 0.0f) return 0.0f;
    return std::clamp(_transitionElapsed / _transitionDuration, 0.0f, 1.0f);
}

const AnimationClip* Animator::CurrentClip() const {
    return _current.state >= 0 && Bound() ? ClipOf(_current.state) : nullptr;
}

void Animator::Play(int stateHash, float normalizedTime) { CrossFade(stateHash, 0.0f, normalizedTime); }

// Only records the request; ApplyPendingPlay carries it out in the next evaluation. A second call
// before then replaces the first, and an unknown state leaves an earlier request in place.
void Animator::CrossFade(int stateHash, float seconds, float normalizedTime) {
    EnsureBound();
    const int state = _boundController ? _boundController->FindState(stateHash) : -1;
    if (state < 0) {
        WarnOnce(stateHash, "no state with hash " + std::to_string(stateHash) + " to play");
        return;
    }
    _pendingPlay = PendingPlay{state, normalizedTime, std::max(0.0f, seconds)};
}

void Animator::Enter(PlayingState& playing, int state, float normalizedTime) {
    playing = PlayingState{state, 0.0, 0.0, true};
    // Entering at 0.5 in a clip of 0.8 seconds starts at 0.4. With previous equal to time no span
    // has been played yet, and the fresh flag set above lets events and exit times at exactly this
    // point still count.
    playing.time = playing.previous = static_cast<double>(normalizedTime) * LengthOf(state);
    _callbacks.push_back(PendingCallback{Callback::Enter, state, InfoOf(playing)});
}

void Animator::Exit(PlayingState& playing) {
    if (playing.state < 0) return;
    // The info is taken before the state is cleared, so the exit callback learns the time at which
    // the state stopped.
    _callbacks.push_back(PendingCallback{Callback::Exit, playing.state, InfoOf(playing)});
    playing = PlayingState{};
}

void Animator::Advance(PlayingState& playing, float seconds) {
    if (playing.state < 0) return;
    playing.previous = playing.time;
    playing.time += static_cast<double>(seconds) * StateSpeed(playing.state);
    // Must run before fresh is cleared, as the flag decides whether the start of the range counts.
    CollectEvents(playing);
    playing.fresh = false;
}

// Queues each event the state's time passed over this evaluation, once per pass: the range is
// (previous, time], and includes its start on the state's first evaluation, so an event at 0
// fires when the state starts and an event at the end of a loop fires once per loop.
void Animator::CollectEvents(const PlayingState& playing) {
    const AnimationClip* clip = ClipOf(playing.state);
    if (!clip || clip->Events().empty()) return;
    const double lo = std::min(playing.previous, playing.time);
    const double hi = std::max(playing.previous, playing.time);
    // Without time passing nothing is crossed, but a state that has just been entered must still
    // fire an event at its starting point.
    if (lo == hi && !playing.fresh) return;
    const double length = clip->Length();
    for (const AnimationEvent& e : clip->Events()) {
        long passes = 0;
        if (clip->IsLooping() && length > 0.0) {
            const double from = (lo - e.time) / length;
            const double to = (hi - e.time) / length;
            // Counts the repeats of the event in the range. With length 0.8, an event at 0.45 and
            // time going from 0.4 to 1.3, from is -0.0625 and to is 1.0625; their floors -1 and 1
            // give two passes, at 0.45 and 1.25.
            passes = static_cast<long>(std::floor(to) - std::floor(from));
            // A whole number here means that the range starts exactly on the event, which the
            // floors leave out.
            if (playing.fresh && from == std::floor(from)) ++passes;
        } else {
            const bool afterStart = playing.fresh ? e.time >= lo : e.time > lo;
            passes = afterStart && e.time <= hi ? 1 : 0;
        }
        for (long p = 0; p < passes; ++p) _events.push_back(PendingEvent{&e});
    }
}

// ---- transitions --------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        // A condition whose parameter was not resolved blocks its transition. A transition with no
        // conditions at all holds, leaving the exit time, if it has one, to decide.
        if (c.parameterIndex < 0) return false;
        const ParameterValue& p = _parameters[static_cast<std::size_t>(c.parameterIndex)];
        const float number = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = p.type == AnimatorParameterType::Float ? p.f != 0.0f : p.b; break;
            case AnimatorConditionMode::IfNot: holds = p.type == AnimatorParameterType::Float ? p.f == 0.0f : !p.b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Looping states offer an exit time below 1 once per loop; otherwise it stays open once
// reached.
bool Animator::ExitTimeReached(const PlayingState& playing, float exitTime) const {
    const double length = LengthOf(playing.state);
    // A state without a clip or length has nothing to wait for.
    if (length <= 0.0) return true;
    const double from = playing.previous / length;
    const double to = playing.time / length;
    const AnimationClip* clip = ClipOf(playing.state);
    // Here the exit time counts from the start of playback: 1.5 on a looping clip opens after one
    // and a half loops and then stays open.
    if (!clip || !clip->IsLooping() || exitTime >= 1.0f) return to >= exitTime;
    // Finds the latest crossing at or before the present time and asks if it fell within this
    // step. With exit time 0.75 and a step from 1.7 to 1.8, k is 1 and the crossing 1.75 lies
    // after 1.7, so it holds; in the next step, from 1.8 to 1.9, the crossing is still 1.75 and it
    // does not.
    const double k = std::floor(to - exitTime);
    if (k < 0.0) return false;
    const double crossing = exitTime + k;
    return crossing > from || (playing.fresh && crossing == from);
}

// Returns the first transition that holds in list order, with those from any state ahead of the
// current state's own, so the order of the lists is their priority.
const AnimatorTransition* Animator::FindTransition() const {
    for (const auto& t : _boundController->AnyStateTransitions()) {
        if (t.destinationIndex < 0) continue;
        // During a blend the state being blended to counts as the playing one. Without this test a
        // condition that stays true would restart its destination at each evaluation.
        const bool playing = t.destinationIndex == (_next.state >= 0 ? _next.state : _current.state);
        if (playing && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return &t;
    }
    // A running blend finishes before its source state's own transitions are considered.
    if (_next.state >= 0 || _current.state < 0) return nullptr;
    for (const auto& t : StateAt(_current.state).transitions) {
        if (t.destinationIndex < 0) continue;
        if (t.hasExitTime && !ExitTimeReached(_current, t.exitTime)) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

// Called just for the transition that is taken, so triggers tested by the rejected ones stay set
// for later.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (c.parameterIndex >= 0) {
            ParameterValue& p = _parameters[static_cast<std::size_t>(c.parameterIndex)];
            if (p.type == AnimatorParameterType::Trigger) p.b = false;
        }
}

void Animator::StartTransition(int destination, float duration, float normalizedTime) {
    _fromFrozenPose = false;
    if (_next.state >= 0) {
        // Interrupted: both blended states stop, and the new blend starts from the pose the old
        // one had reached.
        _frozenPose = _pose;
        _fromFrozenPose = true;
        Exit(_current);
        Exit(_next);
    }
    // A cut: either no blend time was asked for, or there is neither a state nor a frozen pose to
    // blend from.
    if (duration <= 0.0f || (_current.state < 0 && !_fromFrozenPose)) {
        Exit(_current);
        _fromFrozenPose = false;
        Enter(_current, destination, normalizedTime);
        return;
    }
    // After an interruption _current stays empty, and SamplePose uses the frozen pose as the
    // source of this blend.
    Enter(_next, destination, normalizedTime);
    _transitionElapsed = 0.0f;
    _transitionDuration = duration;
}

void Animator::ApplyPendingPlay() {
    if (_pendingPlay.state < 0) return;
    const PendingPlay play = _pendingPlay;
    _pendingPlay = PendingPlay{};
    StartTransition(play.state, play.duration, play.normalizedTime);
}

// ---- evaluation ---------------------------------------------------------------------------

void Animator::Update() {
    const float dt = _unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Evaluate(dt * _speed);
}

void Animator::Evaluate(float seconds) {
    EnsureBound();
    if (!_boundController || _boundController->States().empty()) return;
    _callbacks.clear();
    _events.clear();

    // Happens at the first evaluation and after a restart. A play requested before then still
    // passes through the entry state, which gets its enter callback and, on a cut, its exit
    // callback.
    if (_current.state < 0 && _next.state < 0) Enter(_current, _boundController->EntryStateIndex(), 0.0f);
    ApplyPendingPlay();

    // A state entered above moves forward in this same evaluation; one entered by the transition
    // below is sampled at its start and first advances in the next.
    Advance(_current, seconds);
    if (_next.state >= 0) {
        Advance(_next, seconds);
        // The absolute value lets a blend finish when the animator runs backwards. State speeds do
        // not affect how long it takes.
        _transitionElapsed += std::abs(seconds);
        if (_transitionElapsed >= _transitionDuration) {
            Exit(_current);
            // The target keeps its time, previous time and flag, so its own transitions can be
            // tested right below with the step it has just made.
            _current = _next;
            _next = PlayingState{};
            _fromFrozenPose = false;
        }
    }
    if (const AnimatorTransition* t = FindTransition()) {
        ConsumeTriggers(*t);
        StartTransition(t->destinationIndex, t->duration, t->offset);
    }

    SamplePose();
    WritePose();
    RunConstraints();
    RunCallbacks();
}

void Animator::SamplePose() {
    if (_current.state >= 0) {
        // Starting from rest gives bones that this clip does not animate a defined pose, instead
        // of leaving them where another state's clip put them.
        _pose = _restPose;
        if (const AnimationClip* clip = ClipOf(_current.state)) clip->Sample(static_cast<float>(_current.time), _pose);
    } else {
        _pose = _fromFrozenPose ? _frozenPose : _restPose;
    }
    if (_next.state < 0) return;
    _blendPose = _restPose;
    if (const AnimationClip* clip = ClipOf(_next.state)) clip->Sample(static_cast<float>(_next.time), _blendPose);
    // The result replaces the source pose, so _pose is always what gets written and what an
    // interruption freezes.
    HumanPose::Blend(_pose, _blendPose, TransitionProgress(), _pose);
}

void Animator::WritePose() {
    for (HumanBoneMask m = _rotationMask | _positionMask; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        Transform* t = _bones[static_cast<std::size_t>(i)].Get();
        // The transform may have been destroyed since the rig was bound.
        if (!t) continue;
        const HumanBoneMask bit = HumanBoneMask{1} << i;
        const bool rotation = (_rotationMask & bit) != 0;
        const bool position = (_positionMask & bit) != 0;
        // The loop visits bones found in at least one mask, so the last branch is reached for
        // position alone.
        if (rotation && position) t->SetLocalPositionAndRotation(_pose.positions[i], _pose.rotations[i]);
        else if (rotation) t->SetLocalRotation(_pose.rotations[i]);
        else t->SetLocalPosition(_pose.positions[i]);
    }
}

// Runs after WritePose, so constraints start from the animated transforms and have the last word
// on them, and before the callbacks, which then see the final pose.
void Animator::RunConstraints() {
    for (const auto& ref : _constraints)
        if (RigConstraint* c = ref.Get(); c && c->IsActiveAndEnabled()) c->Evaluate();
}

void Animator::RunCallbacks() {
    // Everything below may call back into the animator. The machine is consistent by now;
    // parameters set and states played from here take effect at the next evaluation. A
    // callback that changes the controller ends the round.
    AnimatorController* const controller = _boundController;
    // SetController clears _boundController even when given the same controller, so this turns
    // false after such a call too.
    auto same = [&] { return _boundController == controller; };
    auto behaviours = [controller](int state) -> const auto& {
        return controller->States()[static_cast<std::size_t>(state)].behaviours;
    };
    for (std::size_t i = 0; i < _callbacks.size() && same(); ++i) {
        const PendingCallback cb = _callbacks[i];
        for (const auto& b : behaviours(cb.state)) {
            if (!b || !same()) continue;
            if (cb.kind == Callback::Enter) b->OnStateEnter(*this, cb.info);
            else b->OnStateExit(*this, cb.info);
        }
    }
    // A copy, so that the update and move callbacks are given the same two states whatever happens
    // in between.
    const PlayingState playing[2] = {_current, _next};
    for (const PlayingState& p : playing)
        if (p.state >= 0)
            for (const auto& b : behaviours(p.state))
                if (b && same()) b->OnStateUpdate(*this, InfoOf(p));
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const AnimationEvent& e = *_events[i].event;
        if (AnimationEventReceivers::Dispatch(GetGameObject(), e) == 0)
            WarnOnce(e.functionHash, "no component receives the animation event '" + e.function + "'");
    }
    for (const PlayingState& p : playing)
        if (p.state >= 0)
            for (const auto& b : behaviours(p.state))
                if (b && same()) b->OnStateMove(*this, InfoOf(p));
}

// ---- constraints --------------------------------------------------------------------------

void Animator::AddConstraint(RigConstraint& constraint) {
    for (const auto& c : _constraints)
        if (c.Get() == &constraint) return;
    // References to destroyed constraints are swept out here and on removal. The remaining ones
    // keep their order, which is the order in which they are evaluated.
    std::erase_if(_constraints, [](const Ref<RigConstraint>& c) { return !c; });
    _constraints.emplace_back(&constraint);
}

void Animator::RemoveConstraint(RigConstraint& constraint) {
    std::erase_if(_constraints, [&](const Ref<RigConstraint>& c) { return !c || c.Get() == &constraint; });
}

}  // namespace tether
