#pragma once
// The publisher's service, as the game uses it: level starts and ends, the moment the service
// is ready, and the address of the publisher's privacy policy.
//
// The game reaches it through Current(): the installed service, or the local one
// (LocalPublisherService: records to the analytics events file) made on first use. Tests
// install fakes. Both the service and the initialised list last one engine.
#include <memory>
#include <string>

#include "engine/core/CallbackList.h"

namespace tether {

class PublisherService {
public:
    virtual ~PublisherService() = default;

    // Level `level` was started; no other data goes with it.
    virtual void LevelStarted(int level) = 0;
    // Level `level` ended, won when `success`; no other data goes with it.
    virtual void LevelCompleted(int level, bool success) = 0;
    // The publisher's privacy-policy page (an https address), or "" when none is known.
    virtual std::string PrivacyPolicyLink() const = 0;

    // Raised once the service in use is ready to take events. Makes the local service when
    // none is in use yet, so that a listener always has one to wait for.
    static CallbackSink<>& Initialized();

    // The service in use; the local one when none was installed in this engine.
    static PublisherService& Current();
    // Replaces the service in use for the rest of the engine; null goes back to the local one.
    static void Install(std::unique_ptr<PublisherService> service);

protected:
    // For implementations: tells the initialised list.
    static void RaiseInitialized();
};

}  // namespace tether
