#pragma once
// How a section transition's path is made: an authored value held by the transition, of any
// derived kind. It fills in the points the path passes through and the events along it; the
// transition makes the smooth path and carries the player.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/reflect/TypeInfo.h"
#include "game/level/PositionEventDefinition.h"

namespace tether {

class SectionTransition;
class Transform;

class TransitionImplBase : public Reflected {
    TETHER_TYPE(TransitionImplBase, void)

public:
    // Whether the authored points make a path.
    virtual bool Valid() const = 0;
    // World box around the travel; empty when not valid.
    virtual Bounds GetBounds() const = 0;
    // Appends the points the travel passes through, starting with `target`'s position, and the
    // events along them.
    virtual void FillPathData(const SectionTransition& transition, const Transform& target,
                              std::vector<Vector3>& points, std::vector<PositionEventDefinition>& events) const = 0;

    // Distance units per second at speed factor 1.
    float Speed() const { return _speed; }
    // Where the travel ends; its rotation is the final facing.
    const Transform* EndPoint() const { return _endPoint.Get(); }

private:
    float _speed = 2.0f;
    Ref<Transform> _endPoint;
};

}  // namespace tether
