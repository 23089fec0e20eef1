#pragma once
// Vector and rotation types of the engine, on GLM. Conventions: right-handed, +Y up, a
// transform's forward is +Z; angles in the authored data and the public API are degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tether {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

inline constexpr Vector3 kVector3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVector3One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 kVector3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kVector3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVector3Forward{0.0f, 0.0f, 1.0f};
inline const Quaternion kQuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace tether
