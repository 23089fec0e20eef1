#pragma once
// Frame and physics time. All values are in seconds and are written by the engine loop only.
#include <cstdint>

namespace tether {

class Time {
public:
    // Scaled time of the current frame; inside FixedUpdate it is the physics step.
    static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    // Scaled and unscaled time since start-up, at the start of the current frame.
    static double TimeSinceStart() { return _inFixedStep ? _fixedTime : _time; }
    static double UnscaledTimeSinceStart() { return _unscaledTime; }
    static double FixedTime() { return _fixedTime; }
    static std::uint64_t FrameCount() { return _frameCount; }

    // Global time scale: 1 is real time, 0 freezes scaled time and the physics steps.
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale);

    // Length of one physics step (0.02 s by default).
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float step);
    // The most physics steps one frame may run; the rest of the backlog is dropped.
    static int MaxStepsPerFrame() { return _maxStepsPerFrame; }
    static void SetMaxStepsPerFrame(int steps);
    // Longest frame the loop accepts; longer frames are clamped (avoids a physics spiral).
    static float MaximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds);

    // Fixed-frame-time mode: every frame lasts exactly this long, whatever the wall clock says,
    // so the same inputs give the same run. 0 switches it off.
    static void SetFixedFrameTime(float seconds) { _fixedFrameTime = seconds; }
    static float FixedFrameTime() { return _fixedFrameTime; }

    static bool InFixedStep() { return _inFixedStep; }

    // Back to the start-up values (new engine, tests).
    static void Reset();

private:
    friend class Engine;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _fixedTime = 0.0;
    static inline std::uint64_t _frameCount = 0;
    static inline float _timeScale = 1.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline int _maxStepsPerFrame = 8;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline float _fixedFrameTime = 0.0f;
    static inline bool _inFixedStep = false;
};

}  // namespace tether
