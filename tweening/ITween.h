#pragma once
// What the engines step and the handles observe: a single tween or a sequence of tweens.
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core/CallbackList.h"
#include "tweening/HandleTarget.h"
#include "tweening/UpdateType.h"

namespace tether {

class ITween : public HandleTarget {
public:
    // Callback lists. Started, Updated and Completed receive the tween itself. They live in a
    // pooled block made on the first subscription, so a tween nobody listens to stays small
    // and is cheap to step.
    CallbackSink<ITween&>& Started() { return Callbacks().started; }
    CallbackSink<ITween&>& Updated() { return Callbacks().updated; }
    CallbackSink<ITween&>& Completed() { return Callbacks().completed; }
    CallbackSink<ITween&, bool>& PauseChanged() { return Callbacks().pauseChanged; }

    // Handed to an engine (or marked so by its sequence); modules can no longer be added.
    bool Pushed() const { return _flags.pushed; }
    // Ended: by completion, by Stop, or silently by a module. The engine drops it next step.
    bool Stopped() const { return _flags.stopped; }
    // Skipped by its engine while set; Update itself ignores it.
    bool Paused() const { return _flags.paused; }
    // A single Tween rather than a sequence.
    bool IsSingle() const { return _flags.single; }
    // Pushed, not stopped, not paused, single, and inside its loops (delay and start callback
    // behind it, a positive duration): the engines' common case, in one compare.
    bool IsSteadySingle() const {
        std::uint64_t state;
        std::memcpy(&state, &_flags, sizeof state);
        return (state & kStateMask) == kSteadySingle;
    }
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

    // The callback lists of one tween, pooled.
    struct CallbackBlock {
        CallbackList<ITween&> started;
        CallbackList<ITween&> updated;
        CallbackList<ITween&, bool> pauseChanged;
        CallbackList<ITween&> newLoopStarted;  // single tweens only
        CallbackList<ITween&> completed;
    };

protected:
    ITween() = default;

    // The state flags as IsSteadySingle reads them (little-endian byte order).
    static_assert(std::endian::native == std::endian::little);
    static constexpr std::uint64_t kSteadySingle = 0x0000000101000001u;  // pushed, single, steady
    static constexpr std::uint64_t kStateMask = 0x000000FFFFFFFFFFu;     // the five state flags

    // Keeps the tween alive across callbacks that may drop the last handle to it.
    struct HoldScope {
        explicit HoldScope(ITween& t) : tween(t) { tween.Retain(); }
        ~HoldScope() { tween.Release(); }
        HoldScope(const HoldScope&) = delete;
        HoldScope& operator=(const HoldScope&) = delete;
        ITween& tween;
    };

    CallbackBlock& Callbacks();
    void InvokeStarted() {
        if (_callbacks) _callbacks->started.Invoke(*this);
    }
    void InvokeUpdated() {
        if (_callbacks) _callbacks->updated.Invoke(*this);
    }
    void InvokeCompleted() {
        if (_callbacks) _callbacks->completed.Invoke(*this);
    }

    // Back to a fresh state for the next use from the pool.
    void ResetBase();

    // One word, so that IsSteadySingle reads them all at once.
    struct Flags {
        bool pushed = false;
        bool stopped = false;
        bool paused = false;
        bool single = false;  // a Tween: engines call its step directly
        bool steady = false;  // kept by Tween: the next step can stay within the current loop
        // Settings of a Tween that its every step reads, kept here so that the step reads one
        // cache line; IsSteadySingle masks them out.
        bool reversed = false;         // running back (PingPong)
        bool ignoreTimescale = false;  // steps by the unscaled delta
        bool manyModules = false;      // the modules are in the tween's extras, not in place
    };
    static_assert(sizeof(Flags) == sizeof(std::uint64_t));
    Flags _flags;
    CallbackBlock* _callbacks = nullptr;  // pooled; null until someone subscribes
};

}  // namespace tether
