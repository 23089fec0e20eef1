#pragma once
// The analytics service, as the game uses it: progression and design events, and remotely
// configured values (A/B test parameters) read as text.
//
// The game reaches it through Current(): the installed service, or the local one
// (LocalAnalyticsService: records to the analytics events file, configuration from a local
// file) made on first use. Tests install fakes. Both the service and the
// remote-configuration-updated list last one engine.
#include <map>
#include <memory>
#include <string>

#include "engine/core/CallbackList.h"

namespace tether {

class AnalyticsService {
public:
    enum class ProgressionStatus { Start, Complete, Fail };

    virtual ~AnalyticsService() = default;

    // A step of the player's progression ("level_7" started, completed or failed).
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    // A custom event with exactly these fields; nothing else is merged into them.
    virtual void DesignEvent(const std::string& eventId, const std::map<std::string, int>& fields) = 0;
    // The remotely configured value of `key` as text, or `defaultValue` when it has none.
    virtual std::string RemoteConfigValue(const std::string& key, const std::string& defaultValue) const = 0;

    // Raised after each read of the remote configuration of the service in use. Makes the
    // local service when none is in use yet, so that a listener always has one to hear.
    static CallbackSink<>& RemoteConfigUpdated();

    // The service in use; the local one when none was installed in this engine.
    static AnalyticsService& Current();
    // Replaces the service in use for the rest of the engine; null goes back to the local one.
    static void Install(std::unique_ptr<AnalyticsService> service);

    static const char* StatusName(ProgressionStatus status);

protected:
    // For implementations: tells the remote-configuration-updated list.
    static void RaiseRemoteConfigUpdated();
};

}  // namespace tether
