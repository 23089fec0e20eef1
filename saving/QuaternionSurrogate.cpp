/*
 * Copies a quaternion's four components into named record members and back. Reading asks for each
 * member by name, so the constructor's different order is harmless.
 */
#include "saving/QuaternionSurrogate.h"

namespace tether {

void QuaternionSurrogate::GetObjectData(const SaveValue& obj, SaveRecord& info) const {
    const Quaternion& q = obj.As<Quaternion>();
    info.Add("x", q.x).Add("y", q.y).Add("z", q.z).Add("w", q.w);
}

SaveValue QuaternionSurrogate::SetObjectData(const SaveRecord& info) const {
    // glm's constructor takes w first.
    return Quaternion(Member<float>(info, "w"), Member<float>(info, "x"), Member<float>(info, "y"),
                      Member<float>(info, "z"));
}

}  // namespace tether
