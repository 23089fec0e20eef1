#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace tether {

ShadowFit FitShadowToView(const Camera& camera, Vector3 lightDir, int mapSize, float distance, float casterReach) {
    const float nearD = camera.NearClipPlane();
    const float farD = std::max(nearD + 0.01f, std::min(camera.FarClipPlane(), distance));
    Vector3 corners[8];
    Vector3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        corners[i] = camera.ViewportToWorldPoint(Vector3(float(i & 1), float((i >> 1) & 1), i < 4 ? nearD : farD));
        centre += corners[i] * 0.125f;
    }
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounded up so that float noise in the corners never changes the texel size.
    radius = std::ceil(radius * 4.0f) / 4.0f;

    const Vector3 dir = glm::normalize(lightDir);
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The light's rotation alone: snapping happens in this frame, before the box is placed.
    const Matrix4x4 rotation = glm::lookAt(Vector3(0.0f), dir, up);
    const float texel = 2.0f * radius / float(mapSize);
    Vector4 c = rotation * Vector4(centre, 1.0f);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The light looks along -z of its frame: the near plane lies towards the light.
    const Matrix4x4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - casterReach, -c.z + radius);
    return ShadowFit{projection * rotation, texel, radius};
}

}  // namespace tether
