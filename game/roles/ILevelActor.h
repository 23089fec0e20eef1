#pragma once
// The role of everything that takes part in a section's play: the player, its camera, levers,
// drones and the enemies' movement. Implemented by components; a section finds them on the
// colliders that enter its volume and on their ancestors.
namespace tether {

class LevelSection;

class ILevelActor {
public:
    virtual ~ILevelActor() = default;

    // A collider of the actor (or of a descendant) entered the section's volume while the actor
    // was not yet among the section's actors.
    virtual void OnSectionEnter(LevelSection& levelSection) = 0;
    // The first of the actor's colliders left the volume.
    virtual void OnSectionExit(LevelSection& levelSection) = 0;
    // The section's play begins: the level starts (first section) or the player has arrived.
    virtual void OnActorActivated() = 0;
    // The section has just been cleared.
    virtual void OnActorDeactivated() = 0;
};

}  // namespace tether
