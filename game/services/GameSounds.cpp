/*
 * Turns game events into sound: OnEnable subscribes to the class-wide events of guns, ropes,
 * hazards, characters, levels and buttons, and each handler plays a clip named by a field. Music
 * follows the environment scene, looked up by its path, and two bound settings drive the audio
 * switches. The subscriptions, those to the settings included, share one vector, so clearing it in
 * OnDisable ends them together.
 */
#include "game/services/GameSounds.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"
#include "game/characters/DamagableCharacter.h"
#include "game/level/DamageDealer.h"
#include "game/level/SectionsManager.h"
#include "game/level/SpikeWall.h"
#include "game/player/Gun.h"
#include "game/player/Rope.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

const std::string& GameSounds::HazardClip(const DamageDealer& dealer) const {
    // The wall is searched for up the hierarchy from the dealer, so a blade that is a child object
    // of a spike wall gets the spike clip.
    return dealer.GetGameObject().GetComponentInParent<SpikeWall>() ? _spikeHit : _sawGrinding;
}

const std::string& GameSounds::MusicOf(const std::string& path) const {
    // The function returns a reference, so the fallback has to outlive the call; a temporary
    // string would dangle.
    static const std::string none;
    // Paths must match exactly, and of two entries for one environment the first is used.
    const auto it = std::find_if(_music.begin(), _music.end(), [&](const EnvironmentMusic& m) { return m.environment == path; });
    return it != _music.end() ? it->clip : none;
}

void GameSounds::OnEnable() {
    // The handler takes arguments of whatever kind and ignores them, so it fits events with
    // different signatures. It holds the clip by reference: pass it only strings that outlive the
    // subscription, as the fields of this object do. A changed field is heard from the next event
    // on.
    const auto play = [](const std::string& clip) { return [&clip](auto&&...) { Audio::PlayEffect(clip); }; };
    _subscriptions.push_back(Gun::sShooted().SubscribeScoped(play(_shot)));
    // The first shot lands a rope end; the second makes the rope finite and it snaps taut.
    _subscriptions.push_back(Rope::ConnectionMade().SubscribeScoped(
        [this](Rope&, const Connection& c) { Audio::PlayEffect(c.isFinite() ? _ropeTaut : _ropeLanding); }));
    _subscriptions.push_back(DamageDealer::sDamagedDealt().SubscribeScoped(
        [this](DamageDealer& dealer, const DamageResult&) { Audio::PlayEffect(HazardClip(dealer)); }));
    _subscriptions.push_back(DamagableCharacter::sDamaged().SubscribeScoped(this, &GameSounds::OnDamaged));
    _subscriptions.push_back(DamagableCharacter::sBoneDismembered().SubscribeScoped(play(_limbTorn)));
    _subscriptions.push_back(WorldGraphManager::AfterLevelCompletion.SubscribeScoped(play(_win)));
    _subscriptions.push_back(SectionsManager::LevelFailed().SubscribeScoped(play(_fail)));
    _subscriptions.push_back(Button::Clicked().SubscribeScoped(play(_buttonClick)));
    _subscriptions.push_back(WorldGraphManager::Environment().AfterLoad.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene* scene) { OnEnvironment(scene); }));

    BindSetting(_soundEnabled, &Audio::SetSoundEnabled, "sound");
    BindSetting(_musicEnabled, &Audio::SetMusicEnabled, "music");
    // An environment loaded before this was enabled has already sent its AfterLoad, so its music
    // is started by hand; with none loaded the call does nothing.
    OnEnvironment(WorldGraphManager::Environment().Scene.Get());
}

void GameSounds::OnDisable() {
    _subscriptions.clear();
    Audio::StopMusic();
}

// A blow that kills sounds as the death, not as a hit as well.
void GameSounds::OnDamaged(DamagableCharacter&, const DamageResult& result) {
    Audio::PlayEffect(result.causeOfDeath ? _robotDeath : _robotHit);
}

void GameSounds::OnEnvironment(const Scene* environment) {
    if (environment) Audio::PlayMusic(MusicOf(environment->GetPath()));
}

void GameSounds::BindSetting(Property<bool>& setting, void (*apply)(bool), const char* name) {
    // Unbound, the switch stays as it is: a game without settings still sounds.
    if (!setting.GetReference()) return;
    // A reference to a member of another type is reported and skipped, which leaves that switch as
    // it was and still lets the other setting bind.
    if (!setting.TypedMember()) {
        Log::Error(std::string("GameSounds: the ") + name + " setting is not a bool property", this);
        return;
    }
    _subscriptions.push_back(setting.ValueChanged().SubscribeScoped([apply](const bool&, const bool& now) { apply(now); }));
    // The subscription reports only later changes, so the present value has to be applied once
    // here.
    apply(setting.Value());
}

TETHER_REGISTER_NAMED(GameSounds::EnvironmentMusic, "GameSounds.EnvironmentMusic") {
    type.Field("environment", &GameSounds::EnvironmentMusic::environment).Field("clip", &GameSounds::EnvironmentMusic::clip);
}

TETHER_REGISTER(GameSounds) {
    type.Field("shot", &GameSounds::_shot)
        .Field("ropeLanding", &GameSounds::_ropeLanding)
        .Field("ropeTaut", &GameSounds::_ropeTaut)
        .Field("sawGrinding", &GameSounds::_sawGrinding)
        .Field("spikeHit", &GameSounds::_spikeHit)
        .Field("robotHit", &GameSounds::_robotHit)
        .Field("limbTorn", &GameSounds::_limbTorn)
        .Field("robotDeath", &GameSounds::_robotDeath)
        .Field("win", &GameSounds::_win)
        .Field("fail", &GameSounds::_fail)
        .Field("buttonClick", &GameSounds::_buttonClick)
        .Field("music", &GameSounds::_music)
        .Field("soundEnabled", &GameSounds::_soundEnabled)
        .Field("musicEnabled", &GameSounds::_musicEnabled);
}

}  // namespace tether
