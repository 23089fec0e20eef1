#include "engine/math/Rotation.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>

namespace tether {

Quaternion EulerDegrees(const Vector3& d) {
    const Vector3 r = glm::radians(d);
    return glm::angleAxis(r.y, kVector3Up) * glm::angleAxis(r.x, kVector3Right) * glm::angleAxis(r.z, kVector3Forward);
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    float y = 0.0f, x = 0.0f, z = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 359.9995f) deg[i] = 0.0f;
    }
    return deg;
}

}  // namespace tether
