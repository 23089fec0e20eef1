#pragma once
// What the engines step and the handles observe: a single tween or a sequence of tweens.
#include "engine/core/CallbackList.h"
#include "tweening/HandleTarget.h"
#include "tweening/UpdateType.h"

namespace tether {

class ITween : public HandleTarget {
public:
    // Callback lists. Started, Updated and Completed receive the tween itself.
    CallbackSink<ITween&>& Started() { return _started; }
    CallbackSink<ITween&>& Updated() { return _updated; }
    CallbackSink<ITween&>& Completed() { return _completed; }
    CallbackSink<ITween&, bool>& PauseChanged() { return _pauseChanged; }

    // Handed to an engine (or marked so by its sequence); modules can no longer be added.
    bool Pushed() const { return _pushed; }
    // Ended: by completion, by Stop, or silently by a module. The engine drops it next step.
    bool Stopped() const { return _stopped; }
    // Skipped by its engine while set; Update itself ignores it.
    bool Paused() const { return _paused; }
    virtual bool IsCompleted() const = 0;

    // One step by the given deltas (seconds); the tween picks scaled or unscaled.
    virtual void Update(float scaledDelta, float unscaledDelta) = 0;
    // Sets the pause flag; the pause callback runs only on a change.
    void SetPause(bool isPaused);
    // Ends the tween; with invokeCallbacks the complete callbacks run once.
    virtual void Stop(bool invokeCallbacks = false) = 0;
    // Modules write their start values back; time and state stay.
    virtual void ResetValues() = 0;
    // Jumps to the end of the current loop at once (the last loop completes the tween).
    virtual void Complete() = 0;
    // Hands the tween to the engine of `updateType`, which steps it once with zero time now.
    virtual void Push(UpdateType updateType) = 0;
    // Returns modules and other pooled parts; called once by whoever drops the tween.
    virtual void Dispose() = 0;

protected:
    ITween() = default;

    // Keeps the tween alive across callbacks that may drop the last handle to it.
    struct HoldScope {
        explicit HoldScope(ITween& t) : tween(t) { tween.Retain(); }
        ~HoldScope() { tween.Release(); }
        HoldScope(const HoldScope&) = delete;
        HoldScope& operator=(const HoldScope&) = delete;
        ITween& tween;
    };

    // Back to a fresh state for the next use from the pool.
    void ResetBase();

    CallbackList<ITween&> _started;
    CallbackList<ITween&> _updated;
    CallbackList<ITween&, bool> _pauseChanged;
    CallbackList<ITween&> _completed;
    bool _pushed = false;
    bool _stopped = false;
    bool _paused = false;
};

}  // namespace tether
