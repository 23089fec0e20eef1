/*
 * Splits a Vector3 into three float members and rebuilds it; a member stored as Float64 is a
 * SaveTypeError, since As converts nothing.
 */
#include "saving/Vector3Surrogate.h"

namespace tether {

void Vector3Surrogate::GetObjectData(const SaveValue& obj, SaveRecord& info) const {
    const Vector3& v = obj.As<Vector3>();
    info.Add("x", v.x).Add("y", v.y).Add("z", v.z);
}

SaveValue Vector3Surrogate::SetObjectData(const SaveRecord& info) const {
    return Vector3(Member<float>(info, "x"), Member<float>(info, "y"), Member<float>(info, "z"));
}

}  // namespace tether
