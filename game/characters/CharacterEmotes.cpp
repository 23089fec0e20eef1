/*
 * Switches an enemy's face in answer to its DamagableCharacter's events. Hits and ropes go through
 * ShowDamaged, which starts the timer that returns the angry face. No flag for death is kept here:
 * a deadly hit stops the timer, and the rope handler asks the character itself.
 */
#include "game/characters/CharacterEmotes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"

namespace tether {

void CharacterEmotes::SetEmotes(GameObject* angry, GameObject* damaged, GameObject* dead) {
    _angry = angry;
    _damaged = damaged;
    _dead = dead;
}

void CharacterEmotes::Init() {
    std::string missing;
    // Collects the names into one message: with the last two unset it ends in "damaged, dead".
    const auto require = [&missing](const char* name, const Ref<GameObject>& emote) {
        if (!emote) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    require("angry", _angry);
    require("damaged", _damaged);
    require("dead", _dead);
    if (!missing.empty())
        Log::Error("CharacterEmotes on " + GetGameObject().GetName() + " has no emote object for: " + missing, this);

    // Created before the subscriptions, whose handlers restart it. Without an angry object it
    // changes nothing, and the damaged face stays.
    _timer = Timer::Create(_damagedEyesLifetime, [this](Timer&) {
        if (_angry) Show(_angry.Get());
    });
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    if (DamagableCharacter* character = _damagableCharacter.Get()) {
        _damagedSubscription = character->Damaged().SubscribeScoped(this, &CharacterEmotes::OnDamaged);
        _ropeSubscription = character->RopeConnected().SubscribeScoped(this, &CharacterEmotes::OnRopeConnected);
    }
    Show(_angry.Get());
}

// The timer's callback captures this, so it must not fire after the component is gone.
void CharacterEmotes::OnDestroy() { _timer.Stop(); }

// A null emote leaves all three objects off and CurrentEmote() null.
void CharacterEmotes::Show(GameObject* emote) {
    for (const Ref<GameObject>* each : {&_angry, &_damaged, &_dead})
        if (GameObject* object = each->Get()) object->SetActive(false);
    if (emote) emote->SetActive(true);
    _currentEmote = emote;
}

void CharacterEmotes::ShowDamaged() {
    Show(_damaged.Get());
    // Each hit starts the wait afresh: with a lifetime of 1 second, hits at 0 and 0.6 bring the
    // angry face back at 1.6.
    _timer.Restart();
}

void CharacterEmotes::OnDamaged(const DamageResult& result) {
    if (!result.successful) return;
    if (result.causeOfDeath) {
        // A timer still running from an earlier hit would put the angry face back on a dead enemy.
        _timer.Stop();
        Show(_dead.Get());
    } else {
        ShowDamaged();
    }
}

void CharacterEmotes::OnRopeConnected(IRope&, BoneComponent&, const ConnectedPoint&) {
    // Dead robots are roped too (into saws, onto others): their face stays dead.
    const DamagableCharacter* character = _damagableCharacter.Get();
    if (character && character->Dead()) return;
    ShowDamaged();
}

TETHER_REGISTER(CharacterEmotes) {
    type.Field("angry", &CharacterEmotes::_angry)
        .Field("dead", &CharacterEmotes::_dead)
        .Field("damaged", &CharacterEmotes::_damaged)
        .Field("damagedEyesLifetime", &CharacterEmotes::_damagedEyesLifetime);
}

}  // namespace tether
