#include "engine/services/LocalAnalyticsService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace tether {

LocalAnalyticsService::LocalAnalyticsService() : _config(RemoteConfig::DefaultPath()) {
    // The first read waits for the first frame, when every listener made with this service's
    // first user (the A/B tests of the same scene) is subscribed.
    if (Engine* engine = Engine::TryCurrent()) _frames = engine->FrameStarted().SubscribeScoped([this] { OnFrame(); });
}

void LocalAnalyticsService::OnFrame() {
    const double now = Time::UnscaledTimeSinceStart();
    // A little slack: sixty frames of 1/60 s add up to a hair under a second in floating point.
    if (_polled && now - _lastPoll + 1e-4 < kPollSeconds) return;
    _lastPoll = now;
    PollRemoteConfig();
}

void LocalAnalyticsService::PollRemoteConfig() {
    _polled = true;
    if (!_config.Changed()) return;
    if (_config.Read()) RaiseRemoteConfigUpdated();
}

void LocalAnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
    _events.Record("analytics", "progression", {{"status", StatusName(status)}, {"progression", progression}});
}

void LocalAnalyticsService::DesignEvent(const std::string& eventId, const std::map<std::string, int>& fields) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) values[key] = value;
    _events.Record("analytics", "design", {{"id", eventId}, {"fields", std::move(values)}});
}

std::string LocalAnalyticsService::RemoteConfigValue(const std::string& key, const std::string& defaultValue) const {
    const std::string* value = _config.Find(key);
    return value ? *value : defaultValue;
}

}  // namespace tether
