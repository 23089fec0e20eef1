/*
 * Guards the clock's tunable values: a refused scale or physics step leaves the old value
 * standing, while the other two limits are raised to a minimum.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace tether {

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) {  // also refuses NaN
        Log::Error("Time scale must be zero or positive");
        return;
    }
    _timeScale = scale;
}

void Time::SetFixedDeltaTime(float step) {
    if (!(step > 0.0f)) {
        Log::Error("Physics step must be positive");
        return;
    }
    _fixedDeltaTime = step;
}

void Time::SetMaxStepsPerFrame(int steps) { _maxStepsPerFrame = std::max(1, steps); }

void Time::SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = std::max(seconds, 0.001f); }

// Repeats the initialisers in Time.h, so a changed default has to be changed in both places.
void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = 0.0f;
    _time = _unscaledTime = _fixedTime = 0.0;
    _frameCount = 0;
    _timeScale = 1.0f;
    _fixedDeltaTime = 0.02f;
    _maxStepsPerFrame = 8;
    _maximumDeltaTime = 1.0f / 3.0f;
    _fixedFrameTime = 0.0f;
    _inFixedStep = false;
}

}  // namespace tether
