/*
 * Counts frame starts until initialisation, then records and announces it once. Level notices go
 * straight to the events file, whether or not that has happened.
 */
#include "engine/services/LocalPublisherService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/services/PublisherSettings.h"

namespace tether {

LocalPublisherService::LocalPublisherService() {
    if (Engine* engine = Engine::TryCurrent()) _frames = engine->FrameStarted().SubscribeScoped([this] { OnFrame(); });
}

void LocalPublisherService::OnFrame() {
    // Calls 1 to 29 return here; the 30th goes on.
    if (++_framesSeen < kInitialisationFrames) return;
    _frames.Reset();
    // Set before the raise, so a listener asking IsInitialized() sees true; the record likewise
    // precedes any that listeners write.
    _initialized = true;
    _events.Record("publisher", "initialised", nlohmann::ordered_json::object());
    RaiseInitialized();
}

void LocalPublisherService::LevelStarted(int level) {
    _events.Record("publisher", "level_started", {{"level", level}});
}

void LocalPublisherService::LevelCompleted(int level, bool success) {
    _events.Record("publisher", "level_completed", {{"level", level}, {"success", success}});
}

std::string LocalPublisherService::PrivacyPolicyLink() const {
    const PublisherSettings* settings = PublisherSettings::Current();
    return settings ? settings->PrivacyPolicyUrl() : std::string();
}

}  // namespace tether
