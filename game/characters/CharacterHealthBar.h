#pragma once
// A small health bar floating above an enemy: hidden until its health first changes, shown
// after every change, faded out once no change has come for a while, gone at death. Sits on
// the bar's own world-space canvas object inside the enemy.
#include <limits>

#include "engine/core/ScopedSubscription.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class CanvasGroup;
class DamagableCharacter;
class ProgressBarApplicator;
struct DamageResult;

class CharacterHealthBar final : public CharacterModule {
    TETHER_TYPE(CharacterHealthBar, CharacterModule)

public:
    // Authoring in code, before Init.
    void SetProgressBarApplicator(ProgressBarApplicator* applicator);
    void SetCanvasGroup(CanvasGroup* group);
    void SetAliveTime(float seconds) { _aliveTime = seconds; }
    void SetFloatFadeSpeed(float speed) { _floatFadeSpeed = speed; }

    // Stands at the top centre of the physics rig's bounds and fades toward shown (for
    // _aliveTime seconds after a change) or hidden, closing frame time × _floatFadeSpeed of
    // the gap.
    void Update() override;

protected:
    void Init() override;

private:
    void OnHealthChanged(const float& previous, const float& current);
    void OnDied(const DamageResult& result);

    Ref<ProgressBarApplicator> _progressBarApplicator;
    Ref<CanvasGroup> _canvasGroup;
    float _aliveTime = 2.0f;
    float _floatFadeSpeed = 3.0f;

    Ref<DamagableCharacter> _damagableCharacter;
    // Scaled game time of the last health change.
    float _lastInteractionTime = std::numeric_limits<float>::lowest();
    // Both end with the bar, and outlive the character safely.
    ScopedSubscription _healthSubscription;
    ScopedSubscription _diedSubscription;
};

}  // namespace tether
