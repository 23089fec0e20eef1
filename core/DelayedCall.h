#pragma once
// Run a callback later: after one frame, after a number of frames, at the end of the current
// frame, or after seconds of scaled game time.
//
// Each call is a frame routine that waits once and then runs the callback. Without a host the
// routine runs on the persistent "delayed_calls" object, made on first use, so it always runs.
// With a host component the call is tied to it: if the host is destroyed or its object
// deactivated before the wait ends, the callback never runs. There is no handle and no cancel.
#include <functional>

#include "engine/core/Component.h"

namespace tether {

class DelayedCall {
public:
    using Action = std::function<void()>;

    // The default host: only hosts routines. Registered as "DelayedCall.Engine".
    class Host final : public Component {
        TETHER_TYPE(Host, Component)
    };

    DelayedCall() = delete;

    // One frame later, after that frame's updates.
    static void WaitForFrame(Action action);
    static void WaitForFrame(Component& engine, Action action);
    // `frames` frames later; with frames <= 0 the action runs at once, before the call returns.
    static void WaitForFrames(int frames, Action action);
    static void WaitForFrames(Component& engine, int frames, Action action);
    // At the end of the current frame, after rendering.
    static void WaitEndOfFrame(Action action);
    static void WaitEndOfFrame(Component& engine, Action action);
    // After `seconds` of scaled time; never while the time scale is 0.
    static void WaitForSeconds(float seconds, Action action);
    static void WaitForSeconds(Component& engine, float seconds, Action action);

    // The "delayed_calls" host of the running engine, made on first use.
    static Host& DefaultEngine();
};

}  // namespace tether
