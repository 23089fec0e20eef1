/*
 * Drives the bar from two callbacks and a frame update. A health change refreshes the fill and
 * stamps the time; Update compares that stamp with the clock to pick a wanted alpha and eases the
 * canvas group toward it. Init fills the bar through the same handler and then undoes its side
 * effect, so its last steps must stay in order.
 */
#include "game/characters/CharacterHealthBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Canvas.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "mvvm/ProgressBarApplicator.h"

namespace tether {

void CharacterHealthBar::SetProgressBarApplicator(ProgressBarApplicator* applicator) {
    _progressBarApplicator = applicator;
}

void CharacterHealthBar::SetCanvasGroup(CanvasGroup* group) { _canvasGroup = group; }

void CharacterHealthBar::Init() {
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    if (DamagableCharacter* character = _damagableCharacter.Get()) {
        _healthSubscription = character->Health().ValueChanged().SubscribeScoped(this, &CharacterHealthBar::OnHealthChanged);
        const float health = character->CurrentHealth();
        // Subscribing does not fill the bar here, so the handler is called by hand. It ignores
        // both arguments and reads the normalized health itself.
        OnHealthChanged(health, health);
        _diedSubscription = character->Died().SubscribeScoped(this, &CharacterHealthBar::OnDied);
    }
    // The update above filled the bar; it still starts hidden.
    if (CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(0.0f);
    // Clears the stamp the manual call just made; otherwise the bar would fade in at the start
    // without a hit.
    _lastInteractionTime = std::numeric_limits<float>::lowest();
}

void CharacterHealthBar::OnHealthChanged(const float&, const float&) {
    _lastInteractionTime = static_cast<float>(Time::TimeSinceStart());
    if (ProgressBarApplicator* bar = _progressBarApplicator.Get())
        if (const DamagableCharacter* character = _damagableCharacter.Get())
            bar->SetProgress(character->HealthNormalized(), false);
}

void CharacterHealthBar::OnDied(const DamageResult&) { GetGameObject().SetActive(false); }

void CharacterHealthBar::Update() {
    if (!Owner()) return;
    if (const RigController* rig = Ragdoll() ? Ragdoll()->PhysicsRig() : nullptr) {
        const Bounds& bounds = rig->GetBounds();
        GetTransform().SetPosition(bounds.Center() + Vector3(0.0f, bounds.Extents().y, 0.0f));
    }
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    const float now = static_cast<float>(Time::TimeSinceStart());
    // With _aliveTime at 2, a change at 10 s keeps the wanted alpha at 1 up to 12 s.
    const float wanted = now - _lastInteractionTime <= _aliveTime ? 1.0f : 0.0f;
    // At speed 3 a 0.02 s frame closes 6% of the gap. The clamp stops a frame longer than a third
    // of a second from overshooting.
    const float step = std::clamp(Time::DeltaTime() * _floatFadeSpeed, 0.0f, 1.0f);
    group->SetAlpha(group->Alpha() + (wanted - group->Alpha()) * step);
}

TETHER_REGISTER(CharacterHealthBar) {
    type.Field("progressBarApplicator", &CharacterHealthBar::_progressBarApplicator)
        .Field("canvasGroup", &CharacterHealthBar::_canvasGroup)
        .Field("aliveTime", &CharacterHealthBar::_aliveTime)
        .Field("floatFadeSpeed", &CharacterHealthBar::_floatFadeSpeed);
}

}  // namespace tether
