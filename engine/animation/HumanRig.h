#pragma once
// Which object of a figure plays which humanoid bone: a path of object names below the
// animator's object per bone ("Hips/Spine/Chest"). One rig serves every copy of a template.
#include <string>
#include <vector>

#include "engine/animation/HumanBone.h"
#include "engine/assets/Asset.h"

namespace tether {

struct HumanBoneMapping {
    TETHER_VALUE_TYPE(HumanBoneMapping)
    HumanBone bone = HumanBone::LastBone;  // none: a mapping whose bone fails to read maps nothing
    std::string path;  // relative to the animator's object; "" is that object itself
};

class HumanRig : public Asset {
    TETHER_TYPE(HumanRig, Asset)

public:
    HumanRig() = default;

    // Maps a bone (a later mapping of the same bone replaces the earlier one).
    void SetBone(HumanBone bone, std::string path);
    const std::vector<HumanBoneMapping>& Bones() const { return _bones; }
    // The path of a bone, or null when the rig does not map it.
    const std::string* PathOf(HumanBone bone) const;

private:
    std::vector<HumanBoneMapping> _bones;
};

}  // namespace tether
