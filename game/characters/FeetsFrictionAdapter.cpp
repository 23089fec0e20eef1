/*
 * Switches the surface materials of a character's two feet as it walks. Init copies both foot
 * records from the physics rig, and each animation event then has Apply hand one foot the active
 * material and the other the inactive one.
 */
#include "game/characters/FeetsFrictionAdapter.h"

#include "engine/animation/AnimationEventReceivers.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/RigController.h"

namespace tether {

void FeetsFrictionAdapter::Init() {
    _physicsRig = Ragdoll() ? Ragdoll()->PhysicsRig() : nullptr;
    const RigController* rig = _physicsRig.Get();
    const Bone* foot = nullptr;
    // TryGetBone writes to foot only when it succeeds, so the copy is made only behind its result.
    // A foot the rig lacks leaves its member as constructed.
    if (rig && rig->TryGetBone(HumanBone::LeftFoot, foot)) _leftFoot = foot->WithChildColliders();
    if (rig && rig->TryGetBone(HumanBone::RightFoot, foot)) _rightFoot = foot->WithChildColliders();
}

void FeetsFrictionAdapter::Apply(const Bone& active, const Bone& inactive) const {
    const RigController* rig = _physicsRig.Get();
    const auto give = [rig](const Bone& foot, const PhysicsMaterial& material) {
        // The look-up serves only as a presence test; the colliders come from the copy taken in
        // Init.
        const Bone* still = nullptr;
        // A foot that broke off keeps what it had.
        if (!rig || !rig->TryGetBone(foot.boneType(), still)) return;
        for (const Ref<Collider>& c : foot.colliders())
            if (Collider* collider = c.Get()) collider->SetMaterial(material);
    };
    give(active, _activeFeetMaterial);
    give(inactive, _inactiveFeetMaterial);
}

TETHER_REGISTER(FeetsFrictionAdapter) {
    type.Field("activeFeetMaterial", &FeetsFrictionAdapter::_activeFeetMaterial)
        .Field("inactiveFeetMaterial", &FeetsFrictionAdapter::_inactiveFeetMaterial);
    // Events find these methods by the bound string, so it must stay equal to the name used in the
    // clips.
    AnimationEventReceivers::Bind(type, "SetLeftLegActive", &FeetsFrictionAdapter::SetLeftLegActive);
    AnimationEventReceivers::Bind(type, "SetRightLegActive", &FeetsFrictionAdapter::SetRightLegActive);
}

}  // namespace tether
