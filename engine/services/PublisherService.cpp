#include "engine/services/PublisherService.h"

#include "engine/core/EngineLifetime.h"
#include "engine/core/Startup.h"
#include "engine/services/LocalPublisherService.h"

namespace tether {
namespace {

struct PublisherState {
    std::unique_ptr<PublisherService> current;
    CallbackList<> initialized;
};
PublisherState& State() {
    static PublisherState state;
    return state;
}

}  // namespace

TETHER_ENGINE_RESET(PublisherService) {
    State().current.reset();
    State().initialized.Clear();
}

// A booted game has its service from start-up, so "initialised" comes a few frames into the run.
TETHER_STARTUP_HOOK(B, PublisherService) { PublisherService::Current(); }

CallbackSink<>& PublisherService::Initialized() {
    Current();  // a listener waits for the service in use, so there is one
    return State().initialized;
}
void PublisherService::RaiseInitialized() { State().initialized.Invoke(); }

PublisherService& PublisherService::Current() {
    auto& current = State().current;
    if (!current) current = std::make_unique<LocalPublisherService>();
    return *current;
}

void PublisherService::Install(std::unique_ptr<PublisherService> service) { State().current = std::move(service); }

}  // namespace tether
