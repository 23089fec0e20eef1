#pragma once
// Runs a level from its first section to win or fail: counts kills, reports progress, sends
// the player from a cleared section to the next, completes the level after the last section
// and fails it when the player dies.
//
// Winning and failing exclude each other: whichever comes first holds. One manager per level
// scene; it runs its creation after the sections (their enemy sets must exist).
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Routine.h"
#include "engine/services/Haptics.h"
#include "game/roles/ISectionsManager.h"
#include "mvvm/Event.h"
#include "mvvm/Property.h"

namespace tether {

class DamagableCharacter;
class Enemy;
class LevelSection;
struct DamageResult;

class SectionsManager final : public Component, public ISectionsManager {
    TETHER_TYPE(SectionsManager, Component)

public:
    // The section marked as start section.
    LevelSection* FirstSection() const { return _firstSection.Get(); }
    // Raised when the level fails.
    static CallbackSink<>& LevelFailed() { return LevelFailedList(); }

    bool PlayerDead() const { return _playerDead; }
    bool LevelCompleted() const { return _levelCompleted; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void LevelStartEventOnInvoked();
    void OnSectionActivated(LevelSection& section);
    void DamagableCharacterOnDeath(DamagableCharacter& character, const DamageResult& result);
    void PlayerOnDied();
    bool ForgetDestroyedEnemies();
    void OnSectionCleared();
    Routine SectionClearedRoutine(Ref<LevelSection> cleared);
    void UpdateLevelProgress();
    static CallbackList<>& LevelFailedList();

    Event<> _levelStartEvent;
    Event<> _levelFailEvent;
    float _playerMoveDelay = 2.0f;
    Property<float> _levelUIProgress;
    Property<int> _levelKills;
    HapticPreset _winHaptic = HapticPreset::LightImpact;
    HapticPreset _failHaptic = HapticPreset::LightImpact;

    bool _playerDead = false;
    bool _levelCompleted = false;
    int _allEnemiesCount = 0;
    int _currentEnemiesCount = 0;
    std::vector<Ref<LevelSection>> _sections;
    std::vector<Ref<Enemy>> _currentSectionEnemies;
    Ref<LevelSection> _firstSection;
    std::vector<ScopedSubscription> _subscriptions;

    friend struct ClassWideReset<SectionsManager>;
};

}  // namespace tether
