#pragma once
// The face of an enemy: angry while it hunts, damaged for a moment after each hit or rope, dead
// for good once it dies. Exactly one of the three emote objects is active at a time.
#include "engine/core/Object.h"
#include "engine/core/ScopedSubscription.h"
#include "game/characters/CharacterModule.h"
#include "tweening/Timer.h"

namespace tether {

class BoneComponent;
class DamagableCharacter;
class GameObject;
class IRope;
struct ConnectedPoint;
struct DamageResult;

class CharacterEmotes final : public CharacterModule {
    TETHER_TYPE(CharacterEmotes, CharacterModule)

public:
    // Authoring in code, before Init.
    void SetEmotes(GameObject* angry, GameObject* damaged, GameObject* dead);
    void SetDamagedEyesLifetime(float seconds) { _damagedEyesLifetime = seconds; }

    // The emote object shown now; null before Init.
    GameObject* CurrentEmote() const { return _currentEmote.Get(); }

    void OnDestroy() override;

protected:
    // Shows the angry face. A missing emote object is logged and left out.
    void Init() override;

private:
    void Show(GameObject* emote);
    void ShowDamaged();
    void OnDamaged(const DamageResult& result);
    void OnRopeConnected(IRope& rope, BoneComponent& bone, const ConnectedPoint& point);

    Ref<GameObject> _angry;
    Ref<GameObject> _dead;
    Ref<GameObject> _damaged;
    float _damagedEyesLifetime = 1.0f;

    Ref<DamagableCharacter> _damagableCharacter;
    Ref<GameObject> _currentEmote;
    // Brings the angry face back after the damaged one.
    Timer _timer;
    ScopedSubscription _damagedSubscription;
    ScopedSubscription _ropeSubscription;
};

}  // namespace tether
