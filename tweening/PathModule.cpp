/*
 * Samples a vertex path at the tween's progress and writes the point, and if asked the heading, to
 * a transform. Get fills in the path, and Activate rejects a missing path or target before
 * OnUpdate moves anything. The last heading is cached between steps.
 */
#include "tweening/PathModule.h"

#include <stdexcept>

#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"

namespace tether {

TweenModulePtr<PathModule> PathModule::Get(PathComponent& path, bool alignToDirection) {
    auto m = GetInstance();
    m->_path = &path;
    m->_alignToDirection = alignToDirection;
    return m;
}

void PathModule::Activate() {
    if (!_target) throw std::logic_error("PathModule has no target transform");
    if (!_path) throw std::logic_error("PathModule has no path");
}

void PathModule::OnUpdate(float progress) {
    Transform* target = _target.Get();
    const PathComponent* component = _path.Get();
    // Either object may be destroyed mid-tween; the step is then skipped rather than raising as
    // Activate does.
    if (!target || !component) return;
    const VertexPath& path = component->GetPath();
    const Vector3 position = path.GetPointAtTime(progress);
    if (!_alignToDirection) {
        target->SetPosition(position);
        return;
    }
    // Along a straight stretch the direction holds: the rotation is worked out once for it.
    const Vector3 direction = path.GetDirectionAtTime(progress);
    if (direction != _alignedDirection) {
        _alignedDirection = direction;
        _alignedRotation = LookRotation(direction);
    }
    target->SetPositionAndRotation(position, _alignedRotation);
}

// Release calls this on the pool's pristine module to reset a returned one, so a setting left out
// here would carry into the next tween.
void PathModule::CopyValuesTo(PathModule& to) const {
    to._path = _path;
    to._alignToDirection = _alignToDirection;
}

TETHER_REGISTER(PathModule) {
    type.Field("_alignToDirection", &PathModule::_alignToDirection)
        .Field("_target", &PathModule::_target, BindBlackboardFieldAttribute{"transformTarget"}.Tags())
        .Field("_path", &PathModule::_path, BindBlackboardFieldAttribute{"path"}.Tags());
}

}  // namespace tether
