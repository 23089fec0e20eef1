/*
 * Converts humanoid bones to and from their authored names. One table, indexed by the bone's
 * value, serves the name look-up, the search by name and the list given to the reflection code, so
 * the three cannot disagree.
 */
#include "engine/animation/HumanBone.h"

#include <array>

#include "engine/reflect/Serializer.h"

namespace tether {

namespace {
// The order must follow the enum: index 10 is Head and 54 is UpperChest. An extra name fails to
// compile, but a missing one compiles and leaves an empty last entry.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
    "UpperChest",
};
}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
    return IsValidHumanBone(bone) ? kNames[static_cast<std::size_t>(bone)] : std::string_view{};
}

std::span<const EnumName<HumanBone>> TetherEnumNames(HumanBone) {
    // Built once, on the first call, and kept, since the returned span points into it. data() is
    // zero-terminated here because each view covers a whole literal.
    static const auto table = [] {
        std::array<EnumName<HumanBone>, kHumanBoneCount> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = {static_cast<HumanBone>(i), kNames[i].data()};
        return t;
    }();
    return table;
}

std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

}  // namespace tether
