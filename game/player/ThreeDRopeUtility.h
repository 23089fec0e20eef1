#pragma once
// The mathematics that bends a rope's model along its render path with a lattice deformer.
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"

namespace tether {

class LatticeDeformer;
class Transform;

namespace ThreeDRopeUtility {

// Places the model between the path's ends and stretches the lattice along the deformer's local
// y axis from end to end, its cross-section 2 * width * widthMutliplier wide around the path.
// (widthMutliplier is spelled as the rope's authored key: keep it.)
void UpdateDeformer(const std::vector<Vector3>& ropePoints, Transform& ropeModel, LatticeDeformer& deformer,
                    const AnimationCurve& ropeWidth, float widthMutliplier);
// The model at the midpoint of the first and last positions, looking from the last to the first.
void SetRopeModelPosition(const std::vector<Vector3>& ropePoints, Transform& ropeModelTransform);
// The first and last positions in the deformer's local space.
void GetRopeLocalConnectionPoints(const std::vector<Vector3>& ropePoints, const Transform& deformerAxis,
                                  Vector3& localPointA, Vector3& localPointB);
// Control point (x, y, z) of a lattice of the given resolution, in the deformer's local space.
Vector3 GetPositionForPoint(int x, int y, int z, Vector3Int size, const std::vector<Vector3>& ropePoints,
                            const Transform& deformerAxis, const AnimationCurve& ropeWidth, float widthMutliplier,
                            const Vector3& deformerLocalPointA, const Vector3& deformerLocalPointB);
// The same with the deformer's world-to-local matrix given, as UpdateDeformer does once per call.
Vector3 GetPositionForPoint(int x, int y, int z, Vector3Int size, const std::vector<Vector3>& ropePoints,
                            const Matrix4x4& worldToDeformer, const AnimationCurve& ropeWidth, float widthMutliplier,
                            const Vector3& deformerLocalPointA, const Vector3& deformerLocalPointB);
// The path sampled at t in 0..1. Between two positions it moves by the raw remainder of t over
// one step, so the sample leans on the earlier position; t = 1 stays on the last one.
Vector3 GetPointInRope(const std::vector<Vector3>& ropePoints, float t);

}  // namespace ThreeDRopeUtility
}  // namespace tether
