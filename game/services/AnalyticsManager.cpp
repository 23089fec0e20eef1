/*
 * Counts shots and kills during a level and reports its start, failure or win to two services.
 * Each signal handler takes its numbers at once and hands WaitForSdk an action that sends them
 * when _sdkInitialized is set. That flag comes from a subscription made in Init and kept until
 * OnDestroy, so readiness is noticed even while the component is disabled; the level signals are
 * dropped at each disable and subscribed anew at each enable.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/PublisherService.h"
#include "game/characters/DamagableCharacter.h"
#include "game/level/SectionsManager.h"
#include "game/player/Gun.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

namespace {
using Status = AnalyticsService::ProgressionStatus;
}

void AnalyticsManager::Init(IntegrationManager&) {
    _sdkInitialization = PublisherService::Initialized().SubscribeScoped([this] { _sdkInitialized = true; });
}

void AnalyticsManager::OnEnable() {
    _levelSignals.push_back(WorldGraphManager::Level().AfterLoad.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { OnLevelStart(); }));
    _levelSignals.push_back(SectionsManager::LevelFailed().SubscribeScoped([this] { OnLevelFailed(); }));
    _levelSignals.push_back(WorldGraphManager::BeforeLevelReload.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { OnLevelFailed(); }));
    _levelSignals.push_back(WorldGraphManager::BeforeLevelCompletion.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { OnLevelWon(); }));
    _levelSignals.push_back(Gun::sShooted().SubscribeScoped([this] { ++_shootsFired; }));
    _levelSignals.push_back(
        DamagableCharacter::sDied().SubscribeScoped([this](DamagableCharacter&, const DamageResult&) { ++_robotsKilled; }));
}

void AnalyticsManager::OnDisable() { _levelSignals.clear(); }

void AnalyticsManager::OnDestroy() { _sdkInitialization.Reset(); }

RoutineHandle AnalyticsManager::WaitForSdk(std::function<void()> action) {
    return StartRoutine(WaitForSdkRoutine(std::move(action)));
}

// The action is taken by value so that the coroutine frame owns it during the wait. The handler
// that made it has long returned by then, and a reference would dangle.
Routine AnalyticsManager::WaitForSdkRoutine(std::function<void()> action) {
    co_await WaitUntil{[this] { return _sdkInitialized; }};
    action();
}

int AnalyticsManager::CurrentLevelNumber() {
    if (_currentLevelNumber.TypedMember()) return _currentLevelNumber.Value();
    if (!_unsetLevelLogged)
        Log::Error("AnalyticsManager on '" + GetGameObject().GetName() +
                   "': currentLevelNumber points at no int property; levels are reported as 0");
    // Keeps the error to one line per component. The events still go out, under the identifier
    // "level_0".
    _unsetLevelLogged = true;
    return 0;
}

std::string AnalyticsManager::ProgressionId(int level) { return std::string(LEVEL) + "_" + std::to_string(level); }

void AnalyticsManager::OnLevelStart() {
    const int n = CurrentLevelNumber();
    // The counters restart here and not inside the action, which may run many frames later and
    // would then wipe out shots already counted.
    _shootsFired = 0;
    _robotsKilled = 0;
    WaitForSdk([n] {
        PublisherService::Current().LevelStarted(n);
        AnalyticsService::Current().ProgressionEvent(Status::Start, ProgressionId(n));
    });
}

void AnalyticsManager::OnLevelFailed() {
    const int n = CurrentLevelNumber();
    WaitForSdk([n] {
        PublisherService::Current().LevelCompleted(n, false);
        AnalyticsService::Current().ProgressionEvent(Status::Fail, ProgressionId(n));
    });
}

void AnalyticsManager::OnLevelWon() {
    const int n = CurrentLevelNumber();
    // Both counts are copied now, because the next level's start may zero the members before the
    // action runs.
    const int k = _robotsKilled;
    // Whole division drops an odd shot: 7 shots are reported as 3 ropes.
    const int r = _shootsFired / 2;  // a rope takes two shots
    WaitForSdk([n, k, r] {
        PublisherService::Current().LevelCompleted(n, true);
        AnalyticsService::Current().ProgressionEvent(Status::Complete, ProgressionId(n));
        AnalyticsService::Current().DesignEvent("level_stats", {{LEVEL, n}, {"robots_killed", k}, {"ropes_fired", r}});
    });
}

TETHER_REGISTER(AnalyticsManager) { type.Field("currentLevelNumber", &AnalyticsManager::_currentLevelNumber); }

}  // namespace tether
