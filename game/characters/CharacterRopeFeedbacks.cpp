/*
 * Reacts to a character's rope-connected callback by asking the rope for an end mesh and scaling
 * it for the bone it is tied to. Init subscribes and OnDestroy unsubscribes with the same object
 * and method.
 */
#include "game/characters/CharacterRopeFeedbacks.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/DamagableCharacter.h"
#include "game/roles/IRope.h"

namespace tether {

void CharacterRopeFeedbacks::Init() {
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    if (DamagableCharacter* character = _damagableCharacter.Get())
        character->RopeConnected().Subscribe(this, &CharacterRopeFeedbacks::OnRopeConnected);
}

void CharacterRopeFeedbacks::OnDestroy() {
    // A character destroyed earlier reads as null here, and then there is nothing to unsubscribe
    // from.
    if (DamagableCharacter* character = _damagableCharacter.Get())
        character->RopeConnected().Unsubscribe(this, &CharacterRopeFeedbacks::OnRopeConnected);
}

void CharacterRopeFeedbacks::OnRopeConnected(IRope& rope, BoneComponent& bone, const ConnectedPoint& point) {
    const Template* model = _ropeAnchorModel.Get();
    if (!_spawnRopeAnchorPoint || !model) return;
    // The rope may return no mesh, and then nothing is scaled. The single number goes to all three
    // axes, so 0.5 gives a knot of half size, and the local scale is replaced rather than
    // multiplied.
    if (Component* knot = rope.SpawnEndMesh(*model, point))
        knot->GetTransform().SetLocalScale(Vector3(_anchorScales.GetConfigForBone(bone.Bone().boneType())));
}

TETHER_REGISTER_RIG_CONFIG_OVERRIDE(float, "CharacterRopeFeedbacks.AnchorPointsConfig.Override");

using AnchorPointsConfig = CharacterRopeFeedbacks::AnchorPointsConfig;
TETHER_REGISTER_NAMED(AnchorPointsConfig, "CharacterRopeFeedbacks.AnchorPointsConfig") {
    using Overrides = std::vector<AnchorPointsConfig::Override>;
    // Both members are inherited from RigConfig, so their pointers have the base class's type. The
    // casts turn them into pointers to members of AnchorPointsConfig.
    type.Field("defaultConfig", static_cast<float AnchorPointsConfig::*>(&AnchorPointsConfig::_defaultConfig))
        .Field("overrides", static_cast<Overrides AnchorPointsConfig::*>(&AnchorPointsConfig::_overrides));
}

TETHER_REGISTER(CharacterRopeFeedbacks) {
    type.Field("spawnRopeAnchorPoint", &CharacterRopeFeedbacks::_spawnRopeAnchorPoint)
        .Field("ropeAnchorModel", &CharacterRopeFeedbacks::_ropeAnchorModel)
        .Field("anchorScales", &CharacterRopeFeedbacks::_anchorScales);
}

}  // namespace tether
