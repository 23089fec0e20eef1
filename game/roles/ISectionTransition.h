#pragma once
// How the player gets from a cleared section to the next one. A component on the section's
// object implements it; a section without a valid one is the level's last.
//
// The travel path and its events live here, below the level and the player, so that the player
// can follow a path without knowing the section transition that made it.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Routine.h"
#include "engine/paths/VertexPath.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class ILevelPlayer;
class LevelSection;

enum class TransitionEventType { Undefined = 0, JumpStarted = 1, JumpEnding = 2, JumpEnded = 3 };
TETHER_ENUM_NAMES(TransitionEventType, {TransitionEventType::Undefined, "Undefined"},
                  {TransitionEventType::JumpStarted, "JumpStarted"}, {TransitionEventType::JumpEnding, "JumpEnding"},
                  {TransitionEventType::JumpEnded, "JumpEnded"})

// An event of a travel path at a path time (0..1).
struct TimeEventDefinition {
    TETHER_VALUE_TYPE(TimeEventDefinition)
    float TimeAtPath = 0.0f;
    TransitionEventType Type = TransitionEventType::Undefined;
};

// One travel: the sampled path and the events still ahead on it. Events fire once and are
// removed as they do, so a path cannot be replayed.
class TransitionPath {
public:
    TransitionPath(VertexPath path, std::vector<TimeEventDefinition> events)
        : _path(std::move(path)), _events(std::move(events)) {}
    TransitionPath(const TransitionPath&) = delete;
    TransitionPath& operator=(const TransitionPath&) = delete;

    const VertexPath& Path() const { return _path; }
    const std::vector<TimeEventDefinition>& PathEvents() const { return _events; }

    // The first pending event of `type`; false when there is none (always for Undefined).
    bool TryGetEvent(TransitionEventType type, TimeEventDefinition& definition) const;
    // Reports and removes every pending event at or before `timeAtPath`, walking the list from
    // its last entry to its first: events passed in one frame arrive last-first.
    void UpdateEvents(float timeAtPath);
    CallbackSink<const TimeEventDefinition&>& EventInvoked() { return _eventInvoked; }

private:
    VertexPath _path;
    std::vector<TimeEventDefinition> _events;
    CallbackList<const TimeEventDefinition&> _eventInvoked;
};

class ISectionTransition {
public:
    virtual ~ISectionTransition() = default;

    // Whether the travel can run; an invalid transition ends the level when its section clears.
    virtual bool Valid() const = 0;
    // The section the travel leads to, or null.
    virtual LevelSection* ConnectedSection() const = 0;
    // The travel as a frame routine; it ends when the player stands in the connected section,
    // or early when the transition or the player is destroyed on the way.
    // `player` is null in a level without a registered player.
    virtual Routine Transition(ILevelPlayer* player) = 0;
};

}  // namespace tether
