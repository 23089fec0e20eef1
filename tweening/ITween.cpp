/*
 * Lends a tween its callback lists from an immortal pool at the first subscription; ResetBase
 * empties and returns them before reuse.
 */
#include "tweening/ITween.h"

#include "tweening/FreeListPool.h"

namespace tether {

namespace {
FreeListPool<ITween::CallbackBlock>& BlockPool() { return FreeListPool<ITween::CallbackBlock>::Immortal(); }
}  // namespace

ITween::CallbackBlock& ITween::Callbacks() {
    if (!_callbacks) _callbacks = BlockPool().Acquire();
    return *_callbacks;
}

void ITween::SetPause(bool isPaused) {
    if (_flags.paused == isPaused) return;
    HoldScope hold(*this);
    // Set before the callbacks run, so one that calls SetPause with the same value returns at
    // once.
    _flags.paused = isPaused;
    if (_callbacks) _callbacks->pauseChanged.Invoke(*this, isPaused);
}

void ITween::ResetBase() {
    if (_callbacks) {
        // Cleared lists keep their capacity, so the next tween subscribing allocates nothing.
        _callbacks->started.Clear();
        _callbacks->updated.Clear();
        _callbacks->pauseChanged.Clear();
        _callbacks->newLoopStarted.Clear();
        _callbacks->completed.Clear();
        // Must follow the clears, or the next tween acquiring this block would call old
        // subscribers.
        BlockPool().Release(_callbacks);
        _callbacks = nullptr;
    }
    _flags.pushed = false;
    _flags.stopped = false;
    _flags.paused = false;
}

}  // namespace tether
