/*
 * Blends two poses bone by bone; slerp turns the shorter way, and out may alias either input.
 */
#include "engine/animation/HumanPose.h"

namespace tether {

void HumanPose::Blend(const HumanPose& a, const HumanPose& b, float t, HumanPose& out) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        out.positions[i] = glm::mix(a.positions[i], b.positions[i], t);
        out.rotations[i] = glm::slerp(a.rotations[i], b.rotations[i], t);
    }
}

}  // namespace tether
