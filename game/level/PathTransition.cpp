/*
 * Feeds a travel the target's own position followed by the points of an authored path, and adds no
 * events.
 */
#include "game/level/PathTransition.h"

#include "engine/core/Transform.h"
#include "engine/paths/PathComponent.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(PathTransition) { type.Field("path", &PathTransition::_path); }

Bounds PathTransition::GetBounds() const { return _path ? _path->GetPath().GetBounds() : Bounds(); }

void PathTransition::FillPathData(const SectionTransition&, const Transform& target, std::vector<Vector3>& points,
                                  std::vector<PositionEventDefinition>&) const {
    points.push_back(target.GetPosition());
    // Without a path the target's position is the one point handed over; Valid() is false then, so
    // SectionTransition::Transition stops before asking.
    if (!_path) return;
    const VertexPath& path = _path->GetPath();
    points.push_back(path.GetPointAtTime(0.0f));
    for (std::size_t i = 0; i < path.PointCount(); ++i) points.push_back(path.GetPoint(i));
}

}  // namespace tether
