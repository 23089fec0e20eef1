#pragma once
// Small transform operations.
#include "engine/core/Transform.h"

namespace tether::TransformExt {

// The matrix of the transform's local position, rotation and scale (translate * rotate * scale).
inline Matrix4x4 GetTRSMatrix(const Transform& t) {
    Matrix4x4 m = glm::mat4_cast(t.GetLocalRotation());
    m[0] *= t.GetLocalScale().x;
    m[1] *= t.GetLocalScale().y;
    m[2] *= t.GetLocalScale().z;
    m[3] = Vector4(t.GetLocalPosition(), 1.0f);
    return m;
}

}  // namespace tether::TransformExt
