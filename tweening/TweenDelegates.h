#pragma once
// The callback shapes of the tweening subsystem.
#include <functional>

namespace tether {

class ITween;
class Tween;
class Timer;

// Maps linear progress (0..1) to eased progress; may leave 0..1 (elastic, back).
using Ease = std::function<float(float)>;
// The preset eases are plain functions; a tween calls them without the std::function hop.
using EaseFunction = float (*)(float);

using StartCallback = std::function<void(ITween&)>;
using EmptyStartCallback = std::function<void()>;
using UpdateCallback = std::function<void(ITween&)>;
using EmptyUpdateCallback = std::function<void()>;
using ProgressUpdateCallback = std::function<void(float progress)>;
using RawProgressUpdateCallback = std::function<void(float progress, float rawProgress)>;
using CastedUpdateCallback = std::function<void(Tween&)>;
using PauseStateChangedCallback = std::function<void(ITween&, bool isPaused)>;
using NewLoopCallback = std::function<void(ITween&)>;
using CompleteCallback = std::function<void(ITween&)>;
using CastedCompleteCallback = std::function<void(Tween&)>;

using TimerEndCallback = std::function<void(Timer&)>;
using TimerTickCallback = std::function<void(Timer&, float elapsedTime)>;

}  // namespace tether
