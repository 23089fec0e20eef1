#pragma once
// The shipped publisher's service: local and honest. Every notice becomes a line of the
// analytics events file (EventsFile), and it reports itself initialised a few frames after it
// is made, as a real service would once its start-up has run, so the game's path for events
// raised before then runs in every game.
#include "engine/core/ScopedSubscription.h"
#include "engine/services/EventsFile.h"
#include "engine/services/PublisherService.h"

namespace tether {

class LocalPublisherService final : public PublisherService {
public:
    // Frames of the engine, from the one after this service is made, until it is initialised:
    // longer than the shipped game takes to load its first level, so that level's start is held.
    static constexpr int kInitialisationFrames = 30;  // half a second at 60 frames a second

    // Counts the frames of the current engine; without one it never becomes initialised.
    LocalPublisherService();

    void LevelStarted(int level) override;
    void LevelCompleted(int level, bool success) override;
    // The https address of the loaded PublisherSettings, or "".
    std::string PrivacyPolicyLink() const override;

    bool IsInitialized() const { return _initialized; }

private:
    void OnFrame();

    EventsFile _events;
    ScopedSubscription _frames;
    int _framesSeen = 0;
    bool _initialized = false;
};

}  // namespace tether
