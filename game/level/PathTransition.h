#pragma once
// A walk along an authored path. It defines no events, so the player, which needs the jump's,
// refuses it: levels travel by two-point transitions.
#include "game/level/TransitionImplBase.h"

namespace tether {

class PathComponent;

class PathTransition final : public TransitionImplBase {
    TETHER_TYPE(PathTransition, TransitionImplBase)

public:
    bool Valid() const override { return static_cast<bool>(_path); }
    Bounds GetBounds() const override;
    void FillPathData(const SectionTransition& transition, const Transform& target, std::vector<Vector3>& points,
                      std::vector<PositionEventDefinition>& events) const override;

private:
    Ref<PathComponent> _path;
};

}  // namespace tether
