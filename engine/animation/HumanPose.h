#pragma once
// One local pose per humanoid bone: what clips sample into and what the animator blends.
#include <array>
#include <cstdint>

#include "engine/animation/HumanBone.h"
#include "engine/math/Math.h"

namespace tether {

// A set of humanoid bones, one bit per HumanBone value.
using HumanBoneMask = std::uint64_t;
static_assert(kHumanBoneCount <= 64);
constexpr HumanBoneMask HumanBoneBit(HumanBone bone) { return HumanBoneMask{1} << static_cast<int>(bone); }

struct HumanPose {
    std::array<Vector3, kHumanBoneCount> positions;
    std::array<Quaternion, kHumanBoneCount> rotations;

    // out = a blended toward b by t (0 gives a, 1 gives b); rotations along the shorter arc.
    // `out` may alias a or b.
    static void Blend(const HumanPose& a, const HumanPose& b, float t, HumanPose& out);
};

}  // namespace tether
