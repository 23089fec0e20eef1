#include "engine/services/AnalyticsService.h"

#include "engine/core/EngineLifetime.h"
#include "engine/core/Startup.h"
#include "engine/services/LocalAnalyticsService.h"

namespace tether {
namespace {

struct AnalyticsState {
    std::unique_ptr<AnalyticsService> current;
    CallbackList<> remoteConfigUpdated;
};
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

}  // namespace

TETHER_ENGINE_RESET(AnalyticsService) {
    State().current.reset();
    State().remoteConfigUpdated.Clear();
}

// A booted game has its service from start-up: the remote configuration is read on the first
// frame even if nothing has sent an event yet.
TETHER_STARTUP_HOOK(B, AnalyticsService) { AnalyticsService::Current(); }

CallbackSink<>& AnalyticsService::RemoteConfigUpdated() {
    Current();  // a listener waits for the reads of the service in use, so there is one
    return State().remoteConfigUpdated;
}
void AnalyticsService::RaiseRemoteConfigUpdated() { State().remoteConfigUpdated.Invoke(); }

AnalyticsService& AnalyticsService::Current() {
    auto& current = State().current;
    if (!current) current = std::make_unique<LocalAnalyticsService>();
    return *current;
}

void AnalyticsService::Install(std::unique_ptr<AnalyticsService> service) { State().current = std::move(service); }

const char* AnalyticsService::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

}  // namespace tether
