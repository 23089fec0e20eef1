#pragma once
// Start-up to the first playable frame, split by stage on the wall clock: the engine and the
// platform made, the boot (stage A, the settings, the boot scene with the save load, stage C),
// the environment loaded, the level loaded (its start screen waiting for a tap) and the first
// frame the player may shoot (the tap given at once). The stages after the boot are told by
// frames: call AfterFrame after each.
#include <array>
#include <chrono>
#include <string>

namespace tether::app {

class StartupReport {
public:
    enum class Stage { Engine, Boot, Environment, Level, Playable };
    static constexpr int kStages = 5;
    // The frames a report waits for the first playable frame: ten seconds at 60 a second.
    static constexpr long kFrameLimit = 600;

    // Starts the clock: call as early as the process can.
    StartupReport();

    // Marks the end of the engine or the boot stage, now.
    void Mark(Stage stage);
    // Marks the stages the frame just run has completed.
    void AfterFrame();
    // Whether the first playable frame has come.
    bool Done() const { return Reached(Stage::Playable); }
    bool Reached(Stage stage) const { return _frames[std::size_t(stage)] >= 0; }

    // Milliseconds from the start to the end of `stage`, and the stage's own share.
    double MillisecondsTo(Stage stage) const;
    double StageMilliseconds(Stage stage) const;
    // Frames run up to the end of `stage`.
    long FramesTo(Stage stage) const { return _frames[std::size_t(stage)]; }

    // One line a stage: "startup: level 31.2 ms (at 58.0 ms, frame 5)"; a stage not reached
    // says so.
    std::string Lines() const;

    // The game's own signs of each stage.
    static bool EnvironmentLoaded();
    static bool LevelLoaded();
    // The active section's actors are active: the player's gun fires on a release.
    static bool PlayerCanShoot();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _start;
    std::array<Clock::time_point, kStages> _at{};
    std::array<long, kStages> _frames{-1, -1, -1, -1, -1};
    long _framesRun = 0;
};

}  // namespace tether::app
