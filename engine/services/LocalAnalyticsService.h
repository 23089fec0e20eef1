#pragma once
// The shipped analytics service: local and honest. Every event becomes a line of the analytics
// events file (EventsFile); the remote configuration is a local file (RemoteConfig), read on
// the first frame after this service is made and again whenever the file changes, looked at
// about once a second of real time on the frame loop.
#include "engine/core/ScopedSubscription.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/EventsFile.h"
#include "engine/services/RemoteConfig.h"

namespace tether {

class LocalAnalyticsService final : public AnalyticsService {
public:
    // Real seconds between two looks at the configuration file.
    static constexpr double kPollSeconds = 1.0;

    // The configuration at RemoteConfig::DefaultPath(); polled on the current engine's frames
    // (without an engine, only PollRemoteConfig reads it).
    LocalAnalyticsService();

    void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void DesignEvent(const std::string& eventId, const std::map<std::string, int>& fields) override;
    std::string RemoteConfigValue(const std::string& key, const std::string& defaultValue) const override;

    // One look at the configuration file: when it changed and reads well, its values replace
    // the old ones and the remote-configuration-updated list is raised.
    void PollRemoteConfig();
    const RemoteConfig& Config() const { return _config; }

private:
    void OnFrame();

    EventsFile _events;
    RemoteConfig _config;
    ScopedSubscription _frames;
    double _lastPoll = 0.0;
    bool _polled = false;
};

}  // namespace tether
