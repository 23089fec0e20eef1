#pragma once
// The travel from a cleared section to the next: on the section's object, it names the
// connected section and holds the implementation that places the path's points and events.
// The travel makes a smooth path from the player's position through those points, carries
// the player along it at the authored speed profile, raising the events as the player passes
// them, and finally turns the player to the end point's facing.
#include <memory>
#include <span>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "game/level/TransitionImplBase.h"
#include "game/roles/ISectionTransition.h"

namespace tether {

class LevelSection;

class SectionTransition final : public Component, public ISectionTransition {
    TETHER_TYPE(SectionTransition, Component)

public:
    using TimeEventDefinition = tether::TimeEventDefinition;
    using TransitionPath = tether::TransitionPath;

    SectionTransition();
    ~SectionTransition() override;

    // An implementation is present and valid.
    bool Valid() const override;
    // The implementation's bounds, or a box of no size at this object without one.
    Bounds GetBounds() const;
    LevelSection* ConnectedSection() const override { return _connectedSection.Get(); }
    const AnimationCurve& SpeedOverPath() const { return _speedOverPath; }
    TransitionImplBase* Implementation() const { return _transition.get(); }
    void SetImplementation(std::unique_ptr<TransitionImplBase> transition) { _transition = std::move(transition); }

    // An open smooth path through world `points`, relative to this object's transform.
    VertexPath CreatePath(std::span<const Vector3> points) const;
    // The implementation's points and events from `target` on, as a travel path.
    std::unique_ptr<TransitionPath> CreatePathFromTransition(const Transform& target) const;

    // Carries `player` to the end point; runs on the caller's host and ends early when this
    // transition or the player is destroyed on the way.
    Routine Transition(ILevelPlayer* player) override;

private:
    std::unique_ptr<TransitionImplBase> _transition;
    Ref<LevelSection> _connectedSection;
    AnimationCurve _speedOverPath = AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 1.0f);
};

}  // namespace tether
