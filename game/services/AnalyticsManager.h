#pragma once
// Turns level starts, wins and failures into events of the publisher's and the analytics
// services, with the level's shot and kill counts.
//
// Events raised before the publisher's service is ready are held, each in its own frame
// routine (WaitForSdk), and sent in the order they happened once it is; what an event reports
// is taken when it happens. A failure the sections manager reports, followed by a reload of
// the level, sends two failures: one for each signal.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/ScopedSubscription.h"
#include "game/services/IntegrationInstance.h"
#include "mvvm/Property.h"

namespace tether {

class AnalyticsManager final : public IntegrationInstance<AnalyticsManager> {
    TETHER_TYPE(AnalyticsManager, IntegrationInstance<AnalyticsManager>)

public:
    // The progression identifier is LEVEL + "_" + the level number ("level_7").
    static constexpr const char* LEVEL = "level";

    // Listens for the publisher's service to become ready.
    void Init(IntegrationManager& root) override;
    // Level signals: heard only while enabled.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Runs `action` in the first frame in which the publisher's service is ready (checked
    // every frame), on a routine of this component.
    RoutineHandle WaitForSdk(std::function<void()> action);

    bool SdkInitialized() const { return _sdkInitialized; }
    int ShootsFired() const { return _shootsFired; }
    int RobotsKilled() const { return _robotsKilled; }

private:
    void OnLevelStart();
    void OnLevelFailed();
    void OnLevelWon();
    // The level number now, 0 (logged once) when the property is not set.
    int CurrentLevelNumber();
    static std::string ProgressionId(int level);
    Routine WaitForSdkRoutine(std::function<void()> action);

    Property<int> _currentLevelNumber;
    bool _sdkInitialized = false;
    int _shootsFired = 0;
    int _robotsKilled = 0;
    bool _unsetLevelLogged = false;

    ScopedSubscription _sdkInitialization;
    std::vector<ScopedSubscription> _levelSignals;
};

}  // namespace tether
