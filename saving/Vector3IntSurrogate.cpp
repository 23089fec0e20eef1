/*
 * Converts a Vector3Int to three named integer members and back; reading finds them by name, so
 * their order in the record does not matter.
 */
#include "saving/Vector3IntSurrogate.h"

namespace tether {

void Vector3IntSurrogate::GetObjectData(const SaveValue& obj, SaveRecord& info) const {
    const Vector3Int& v = obj.As<Vector3Int>();
    info.Add("x", std::int32_t(v.x)).Add("y", std::int32_t(v.y)).Add("z", std::int32_t(v.z));
}

SaveValue Vector3IntSurrogate::SetObjectData(const SaveRecord& info) const {
    return Vector3Int(Member<std::int32_t>(info, "x"), Member<std::int32_t>(info, "y"), Member<std::int32_t>(info, "z"));
}

}  // namespace tether
