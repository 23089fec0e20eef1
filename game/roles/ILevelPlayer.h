#pragma once
// The player's character as level play sees it. The player module registers itself as the one
// instance and raises sDied when it dies; the sections manager places it at stand points and
// hands it to transitions, which tell it of the travel path.
#include "engine/core/CallbackList.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Object.h"

namespace tether {

class Component;
class Transform;
class TransitionPath;

class ILevelPlayer {
public:
    virtual ~ILevelPlayer() = default;

    // The transform placed at each section's stand point and carried between sections.
    virtual Transform& PlayerTransform() = 0;
    // A section transition starts carrying the player along `path`, which lives until the
    // travel ends. The player follows the path's events; it may refuse the path by throwing,
    // which ends the travel.
    virtual void OnTransitionStarted(TransitionPath& path) = 0;

    // The registered player, or null (none registered, or its component was destroyed).
    static ILevelPlayer* Instance();
    // Registers `player`, whose component's life bounds the registration; null clears it.
    // Throws when another live player is registered.
    static void SetInstance(Component* player);
    // Raised when the player dies.
    static CallbackSink<>& sDied() { return sDiedList(); }

protected:
    static void RaiseDied() { sDiedList().Invoke(); }

private:
    friend struct ClassWideReset<ILevelPlayer>;
    static CallbackList<>& sDiedList();
    static inline Ref<Component> _instance;
};

}  // namespace tether
