#pragma once
// Decorates the ends of ropes tied to a character's bones with a knot mesh, sized bone by bone.
#include "engine/assets/Template.h"
#include "game/characters/CharacterModule.h"
#include "game/characters/RigConfig.h"

namespace tether {

class BoneComponent;
class DamagableCharacter;
class IRope;
struct ConnectedPoint;

class CharacterRopeFeedbacks final : public CharacterModule {
    TETHER_TYPE(CharacterRopeFeedbacks, CharacterModule)

public:
    // A uniform scale per bone, used as chosen.
    class AnchorPointsConfig final : public RigConfig<float> {
        TETHER_VALUE_TYPE(AnchorPointsConfig)

    public:
        using RigConfig::RigConfig;
        AnchorPointsConfig() : RigConfig(1.0f, {}) {}

    protected:
        float ProcessConfig(const float& value, HumanBone) const override { return value; }
    };

    // Authoring in code.
    void SetAnchorModel(Template* model) { _ropeAnchorModel = model; }
    void SetAnchorScales(AnchorPointsConfig scales) { _anchorScales = std::move(scales); }
    void SetSpawnRopeAnchorPoint(bool spawn) { _spawnRopeAnchorPoint = spawn; }

    void OnDestroy() override;

protected:
    void Init() override;

private:
    void OnRopeConnected(IRope& rope, BoneComponent& bone, const ConnectedPoint& point);

    bool _spawnRopeAnchorPoint = true;
    Ref<Template> _ropeAnchorModel;
    AnchorPointsConfig _anchorScales;
    Ref<DamagableCharacter> _damagableCharacter;
};

}  // namespace tether
