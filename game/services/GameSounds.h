#pragma once
// The game's sounds: hears the game's class-wide events and plays each one's clip once, plays the
// environment's music loop, and keeps the audio switches equal to the player's sound and music
// settings (bool data-model properties; applied when enabled and at every change while enabled).
//
// One lives on a persistent object of the boot scene. The clips are paths in the content folder,
// made by scripts/generate_sounds.py; an environment without a loop of its own plays none.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Property.h"

namespace tether {

class DamagableCharacter;
class DamageDealer;
class Scene;
struct DamageResult;

class GameSounds final : public Component {
    TETHER_TYPE(GameSounds, Component)

public:
    // The loop of one environment scene.
    struct EnvironmentMusic {
        TETHER_VALUE_TYPE(EnvironmentMusic)
    public:
        std::string environment;  // the scene's path, "environments/Meadow.json"
        std::string clip;
    };

    void OnEnable() override;
    void OnDisable() override;

private:
    // The clip a hit of `dealer` grinds or stabs with: spike walls stab, every other blade grinds.
    const std::string& HazardClip(const DamageDealer& dealer) const;
    // The loop of the environment scene at `path`, or "" when it has none.
    const std::string& MusicOf(const std::string& path) const;
    void OnDamaged(DamagableCharacter& character, const DamageResult& result);
    void OnEnvironment(const Scene* environment);
    void BindSetting(Property<bool>& setting, void (*apply)(bool), const char* name);

    std::string _shot = "audio/Shot.wav";
    std::string _ropeLanding = "audio/RopeLanding.wav";
    std::string _ropeTaut = "audio/RopeTaut.wav";
    std::string _sawGrinding = "audio/SawGrinding.wav";
    std::string _spikeHit = "audio/SpikeHit.wav";
    std::string _robotHit = "audio/RobotHit.wav";
    std::string _limbTorn = "audio/LimbTorn.wav";
    std::string _robotDeath = "audio/RobotDeath.wav";
    std::string _win = "audio/Win.wav";
    std::string _fail = "audio/Fail.wav";
    std::string _buttonClick = "audio/ButtonClick.wav";
    std::vector<EnvironmentMusic> _music;
    Property<bool> _soundEnabled;
    Property<bool> _musicEnabled;

    std::vector<ScopedSubscription> _subscriptions;
};

}  // namespace tether
