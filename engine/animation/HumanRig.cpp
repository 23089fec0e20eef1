/*
 * Keeps a rig's bone mappings in a plain list, searched linearly, and registers the fields that
 * are serialized with it.
 */
#include "engine/animation/HumanRig.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(HumanBoneMapping) {
    type.Field("bone", &HumanBoneMapping::bone);
    type.Field("path", &HumanBoneMapping::path);
}
TETHER_REGISTER(HumanRig) { type.Field("bones", &HumanRig::_bones); }

void HumanRig::SetBone(HumanBone bone, std::string path) {
    for (auto& m : _bones)
        if (m.bone == bone) {
            m.path = std::move(path);
            return;
        }
    _bones.push_back(HumanBoneMapping{bone, std::move(path)});
}

// The result points into the rig's own list, so a SetBone that appends a mapping may leave it
// dangling.
const std::string* HumanRig::PathOf(HumanBone bone) const {
    const std::string* found = nullptr;
    if (!IsValidHumanBone(bone)) return found;
    for (const auto& m : _bones)
        if (m.bone == bone) found = &m.path;  // the last authored mapping wins
    return found;
}

}  // namespace tether
