#pragma once
// Turns an enemy toward its target every frame and measures the distance to it; combat reads
// the distance. The target may be the level's player, taken when the modules start or when the
// enemy's section activates its actors.
#include <limits>

#include "engine/core/Transform.h"
#include "game/characters/CharacterModule.h"
#include "game/roles/ILevelActor.h"

namespace tether {

class CharacterFollower final : public CharacterModule, public ILevelActor {
    TETHER_TYPE(CharacterFollower, CharacterModule)

public:
    // Null when none was set, or once it is destroyed.
    Transform* Target() const { return _target.Get(); }
    void SetTarget(Transform* target) { _target = target; }
    // From the ragdoll to the target at the last frame update, in metres; +infinity without a
    // target.
    float DistanceToTarget() const {
        return _target ? _distanceToTarget : std::numeric_limits<float>::infinity();
    }

    // Only activation does something: it may take the player as the target.
    void OnSectionEnter(LevelSection&) override {}
    void OnSectionExit(LevelSection&) override {}
    void OnActorActivated() override;
    void OnActorDeactivated() override {}

    void Update() override;

protected:
    void Init() override;

private:
    // Without a registered player the target is left as it is.
    void FillWithPlayer();

    Ref<Transform> _target;
    bool _fillWithPlayerAtStart = false;
    bool _fillWithPlayerAtActorActivated = true;
    float _distanceToTarget = std::numeric_limits<float>::infinity();
};

}  // namespace tether
