/*
 * Bends a rope model along a path of world points. UpdateDeformer places the model between the
 * path's ends, takes those ends into the deformer's space, then sets each lattice control point
 * from a path sample, the width curve and its place in the cross-section. The helpers hold no
 * state, so the result depends on the arguments alone.
 */
#include "game/player/ThreeDRopeUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/render/LatticeDeformer.h"

namespace tether::ThreeDRopeUtility {

namespace {
// i / (count - 1) clamped to 0..1, and 0 for a single point.
float Normalised(int i, int count) {
    // With 5 points, index 2 gives 2 / 4 = 0.5. The single-point case also avoids dividing by
    // zero.
    return count > 1 ? std::clamp(float(i) / float(count - 1), 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void UpdateDeformer(const std::vector<Vector3>& ropePoints, Transform& ropeModel, LatticeDeformer& deformer,
                    const AnimationCurve& ropeWidth, float widthMutliplier) {
    // The model moves before the deformer's transform is read, so a deformer parented under it is
    // measured in its new pose.
    SetRopeModelPosition(ropePoints, ropeModel);
    const Transform& axis = deformer.GetTransform();
    Vector3 localA, localB;
    GetRopeLocalConnectionPoints(ropePoints, axis, localA, localB);
    const Vector3Int size = deformer.Resolution();
    if (size.z <= 0) return;
    // Taken once here, as the transform does not change while the control points are set.
    const Matrix4x4 worldToDeformer = axis.GetWorldToLocalMatrix();
    for (int z = 0; z < size.z; ++z)
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                deformer.SetControlPoint(
                    x, y, z, GetPositionForPoint(x, y, z, size, ropePoints, worldToDeformer, ropeWidth, widthMutliplier, localA, localB));
}

void SetRopeModelPosition(const std::vector<Vector3>& ropePoints, Transform& ropeModelTransform) {
    if (ropePoints.empty()) return;
    const Vector3& first = ropePoints.front();
    const Vector3& last = ropePoints.back();
    // Ends on top of each other have no direction: keep the model's rotation.
    const Vector3 along = first - last;
    const Quaternion rotation = glm::dot(along, along) > 0.0f ? LookRotation(along) : ropeModelTransform.GetRotation();
    ropeModelTransform.SetPositionAndRotation((first + last) * 0.5f, rotation);
}

void GetRopeLocalConnectionPoints(const std::vector<Vector3>& ropePoints, const Transform& deformerAxis,
                                  Vector3& localPointA, Vector3& localPointB) {
    if (ropePoints.empty()) {
        localPointA = localPointB = Vector3(0.0f);
        return;
    }
    localPointA = deformerAxis.InverseTransformPoint(ropePoints.front());
    localPointB = deformerAxis.InverseTransformPoint(ropePoints.back());
}

Vector3 GetPositionForPoint(int x, int y, int z, Vector3Int size, const std::vector<Vector3>& ropePoints,
                            const Transform& deformerAxis, const AnimationCurve& ropeWidth, float widthMutliplier,
                            const Vector3& deformerLocalPointA, const Vector3& deformerLocalPointB) {
    return GetPositionForPoint(x, y, z, size, ropePoints, deformerAxis.GetWorldToLocalMatrix(), ropeWidth,
                               widthMutliplier, deformerLocalPointA, deformerLocalPointB);
}

Vector3 GetPositionForPoint(int x, int y, int z, Vector3Int size, const std::vector<Vector3>& ropePoints,
                            const Matrix4x4& worldToDeformer, const AnimationCurve& ropeWidth, float widthMutliplier,
                            const Vector3& deformerLocalPointA, const Vector3& deformerLocalPointB) {
    const float u = Normalised(x, size.x);
    const float t = Normalised(y, size.y);
    // Maps the layers to -1..1: three layers give -1, 0 and 1. A single layer lies at -1, off the
    // path by one width.
    const float w = size.z > 1 ? 2.0f * Normalised(z, size.z) - 1.0f : -1.0f;
    const Vector3 p = Vector3(worldToDeformer * Vector4(GetPointInRope(ropePoints, t), 1.0f));
    const float width = ropeWidth.Evaluate(t) * widthMutliplier;
    // Across x the offset runs from +width at u = 0 to -width at u = 1. Only x and z follow the
    // sampled path; y runs evenly between the two ends, so the lattice rows stay equally spaced
    // however the path's points are spread.
    return {p.x + (1.0f - 2.0f * u) * width,
            deformerLocalPointA.y + (deformerLocalPointB.y - deformerLocalPointA.y) * t, p.z + w * width};
}

Vector3 GetPointInRope(const std::vector<Vector3>& ropePoints, float t) {
    const int n = static_cast<int>(ropePoints.size());
    if (n == 0) return Vector3(0.0f);
    if (n == 1) return ropePoints.front();
    // The step is one part in n, not n - 1, so each position owns an equal share of t. With 4
    // positions and t = 0.6 the step is 0.25, i is 2 and the remainder 0.1, which gives a point a
    // tenth of the way from position 2 to position 3.
    const float s = 1.0f / float(n);
    // t = 1 (or a rounding just below a step) can land one past the path: stay on it.
    const int i = std::clamp(static_cast<int>(std::floor(t / s)), 0, n - 1);
    // On the last position j equals i, so the difference is zero and the remainder has no effect.
    const int j = std::clamp(i + 1, 0, n - 1);
    const float remainder = std::fmod(t, s);
    return ropePoints[std::size_t(i)] + remainder * (ropePoints[std::size_t(j)] - ropePoints[std::size_t(i)]);
}

}  // namespace tether::ThreeDRopeUtility
