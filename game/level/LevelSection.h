#pragma once
// One arena of a level: the player's stand point, the enemies placed in it, the actors inside
// its trigger volume, and the class-wide section in play.
//
// At most one section is active at a time; none while the player travels. The active section
// is held class-wide, so any code can ask which section is in play; a destroyed section reads
// as none.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLifetime.h"
#include "engine/math/Bounds.h"

namespace tether {

class BoxCollider;
class Collider;
class Enemy;
class ILevelActor;
class ISectionTransition;
class Transform;

// What AdjustCollider fits the volume to.
enum class BoundsDetectionMode { Colliders = 0, Renderers = 1 };

class LevelSection final : public Component {
    TETHER_TYPE(LevelSection, Component)

public:
    using SectionCallback = CallbackSink<LevelSection&>;

    // The section in play, or null.
    static LevelSection* ActiveSection() { return _activeSection.Get(); }
    bool Active() const { return ActiveSection() == this; }

    bool StartSection() const { return _startSection; }
    Transform* PlayerStandPoint() const { return _playerStandPoint.Get(); }
    // The section's enemies, found on its active descendants at creation. Entries read as
    // empty once an enemy is destroyed.
    const std::vector<Ref<Enemy>>& Enemies() const { return _enemies; }
    // The live actors inside the volume, in the order they entered.
    std::vector<ILevelActor*> CurrentActors() const;
    // The transition component on this object, looked up on first use; null without one.
    ISectionTransition* Transition();
    // World bounds of the trigger volume.
    Bounds GetBounds() const;

    // Makes this the active section, unless a live section (this one included) already is;
    // then raises SectionActivated and sSectionActivated.
    void Activate();
    // Clears the active section if it is this one; then raises SectionDeactivated and
    // sSectionDeactivated.
    void Deactivate();
    // OnActorActivated / OnActorDeactivated on every current actor. Between the two, an actor
    // that enters the volume is activated as it enters.
    void ActivateActors();
    void DeactivateActors();
    bool ActorsActive() const { return _actorsActive; }
    // Places `t` at the stand point: position first, then rotation. Nothing without one.
    void SetTransformToStartPoint(Transform& t) const;

    SectionCallback& SectionActivated() { return _sectionActivated; }
    SectionCallback& SectionDeactivated() { return _sectionDeactivated; }
    // Raised for every section, after its own callbacks.
    static SectionCallback& sSectionActivated() { return sSectionActivatedList(); }
    static SectionCallback& sSectionDeactivated() { return sSectionDeactivatedList(); }

    // Authoring: fits the trigger volume around the colliders or renderers of the section's
    // subtree, in the section's unrotated frame. Throws std::out_of_range for another mode.
    void AdjustCollider(BoundsDetectionMode mode);

    // Creation: the body turns kinematic, the box collider a trigger, the enemies are gathered.
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // Fills the scratch list with the active actors on `other`'s object and its ancestors.
    std::vector<ILevelActor*>& QueryActors(Collider& other);
    bool HasActor(const ILevelActor& actor) const;
    void ForgetDestroyedActors();
    friend struct ClassWideReset<LevelSection>;
    static CallbackList<LevelSection&>& sSectionActivatedList();
    static CallbackList<LevelSection&>& sSectionDeactivatedList();

    // An actor and the component whose life it shares.
    struct ActorEntry {
        ILevelActor* actor;
        Ref<Component> component;
    };

    bool _startSection = false;
    Ref<Transform> _playerStandPoint;
    std::vector<Ref<Enemy>> _enemies;
    Ref<Component> _transition;
    Ref<BoxCollider> _collider;
    std::vector<ActorEntry> _currentActors;
    bool _actorsActive = false;
    std::vector<ILevelActor*> _actorsScratch;  // QueryActors' answer, reused between contacts
    CallbackList<LevelSection&> _sectionActivated;
    CallbackList<LevelSection&> _sectionDeactivated;

    static inline Ref<LevelSection> _activeSection;
};

}  // namespace tether
