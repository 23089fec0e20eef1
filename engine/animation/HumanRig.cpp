#include "engine/animation/HumanRig.h"

namespace tether {

TETHER_REGISTER(HumanBoneMapping) {}
TETHER_REGISTER(HumanRig) {}

void HumanRig::SetBone(HumanBone bone, std::string path) {
    for (auto& m : _bones)
        if (m.bone == bone) {
            m.path = std::move(path);
            return;
        }
    _bones.push_back(HumanBoneMapping{bone, std::move(path)});
}

const std::string* HumanRig::PathOf(HumanBone bone) const {
    const std::string* found = nullptr;
    for (const auto& m : _bones)
        if (m.bone == bone) found = &m.path;  // the last authored mapping wins
    return found;
}

}  // namespace tether
