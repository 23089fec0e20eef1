#pragma once
// Where the main light's shadow map lies: an orthographic box seen from the light around the
// part of the view that gets shadows. Pure maths, so it is tested without a GL context.
#include "engine/math/Math.h"

namespace tether {

class Camera;

struct ShadowFit {
    Matrix4x4 viewProj{1.0f};  // world to the light's clip space (x, y, z in -1..1)
    float texelSize = 0.0f;    // world units one shadow-map texel covers
    float radius = 0.0f;       // half the box's width, in world units
};

// Fits the box around the camera's view up to `distance` (or its far plane, if nearer), for a
// light travelling along `lightDir` and a square map of `mapSize` texels. The box is the
// bounding sphere of that slice, so its size does not change as the view turns, and its centre
// moves in whole texels, so shadow edges stay put instead of shimmering. Casters up to
// `casterReach` beyond the box towards the light are still drawn into the map.
ShadowFit FitShadowToView(const Camera& camera, Vector3 lightDir, int mapSize, float distance, float casterReach);

}  // namespace tether
