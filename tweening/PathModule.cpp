#include "tweening/PathModule.h"

#include <stdexcept>

#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"

namespace tether {

TweenModulePtr<PathModule> PathModule::Get(VertexPath& path, bool alignToDirection) {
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
    const VertexPath* path = _path.Get();
    if (!target || !path) return;
    const VertexPath::Point point = path->GetPointAtDistance(progress);
    if (!_alignToDirection) {
        target->SetPosition(point.position);
        return;
    }
    // Along a straight stretch the direction holds: the rotation is worked out once for it.
    if (point.direction != _alignedDirection) {
        _alignedDirection = point.direction;
        _alignedRotation = LookRotation(point.direction);
    }
    target->SetPositionAndRotation(point.position, _alignedRotation);
}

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
