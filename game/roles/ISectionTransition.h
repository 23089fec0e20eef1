#pragma once
// How the player gets from a cleared section to the next one. A component on the section's
// object implements it; a section without a valid one is the level's last.
#include "engine/core/Routine.h"

namespace tether {

class ILevelPlayer;
class LevelSection;

class ISectionTransition {
public:
    virtual ~ISectionTransition() = default;

    // Whether the travel can run; an invalid transition ends the level when its section clears.
    virtual bool Valid() const = 0;
    // The section the travel leads to, or null.
    virtual LevelSection* ConnectedSection() const = 0;
    // The travel as a frame routine; it ends when the player stands in the connected section.
    // `player` is null in a level without a registered player.
    virtual Routine Transition(ILevelPlayer* player) = 0;
};

}  // namespace tether
