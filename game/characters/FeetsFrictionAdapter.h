#pragma once
// Gives the foot that carries the body the grippy surface and the other the slippery one, so a
// walking robot plants one foot and slides the other. Its two operations are called by events
// in the walking clips, so it sits on the animated object.
#include <vector>

#include "engine/physics/PhysicsMaterial.h"
#include "game/characters/Bone.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class RigController;

// Registered and authored as "FeetsFrictionAdapter": keep the spelling.
class FeetsFrictionAdapter final : public CharacterModule {
    TETHER_TYPE(FeetsFrictionAdapter, CharacterModule)

public:
    void SetLeftLegActive() { Apply(_leftFoot, _rightFoot); }
    void SetRightLegActive() { Apply(_rightFoot, _leftFoot); }

protected:
    // Takes the physics rig's feet, with the colliders of their subtrees.
    void Init() override;

private:
    void Apply(const Bone& active, const Bone& inactive) const;

    PhysicsMaterial _activeFeetMaterial;
    PhysicsMaterial _inactiveFeetMaterial;
    Ref<RigController> _physicsRig;
    Bone _leftFoot;
    Bone _rightFoot;
};

}  // namespace tether
