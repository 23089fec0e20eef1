#pragma once
// The humanoid bone identifier. Every humanoid rig, clip and per-bone setting is keyed by it,
// in this fixed order (values are stored in authored data and must never change).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tether {

enum class HumanBone : std::int32_t {
    Hips = 0,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,  // 10
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    LeftThumbProximal,
    LeftThumbIntermediate,
    LeftThumbDistal,
    LeftIndexProximal,
    LeftIndexIntermediate,
    LeftIndexDistal,
    LeftMiddleProximal,
    LeftMiddleIntermediate,
    LeftMiddleDistal,
    LeftRingProximal,
    LeftRingIntermediate,
    LeftRingDistal,
    LeftLittleProximal,
    LeftLittleIntermediate,
    LeftLittleDistal,
    RightThumbProximal,
    RightThumbIntermediate,
    RightThumbDistal,
    RightIndexProximal,
    RightIndexIntermediate,
    RightIndexDistal,
    RightMiddleProximal,
    RightMiddleIntermediate,
    RightMiddleDistal,
    RightRingProximal,
    RightRingIntermediate,
    RightRingDistal,
    RightLittleProximal,
    RightLittleIntermediate,
    RightLittleDistal,
    UpperChest,  // 54
    LastBone,    // the count; not a bone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

// True for the values 0 to 54.
constexpr bool IsValidHumanBone(HumanBone bone) {
    return static_cast<int>(bone) >= 0 && bone < HumanBone::LastBone;
}

// The bone's name as written in authored data ("Hips", "LeftUpperLeg"); "" for a value out of
// range.
std::string_view HumanBoneName(HumanBone bone);
// The bone with this exact name, or nothing.
std::optional<HumanBone> HumanBoneFromName(std::string_view name);

// Authored data names bones ("LeftFoot"); the table lives in HumanBone.cpp so this header stays
// light.
template <typename E>
struct EnumName;
std::span<const EnumName<HumanBone>> TetherEnumNames(HumanBone);

}  // namespace tether
