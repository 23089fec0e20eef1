#include "tweening/ITween.h"

namespace tether {

void ITween::SetPause(bool isPaused) {
    if (_paused == isPaused) return;
    HoldScope hold(*this);
    _paused = isPaused;
    _pauseChanged.Invoke(*this, isPaused);
}

void ITween::ResetBase() {
    _started.Clear();
    _updated.Clear();
    _pauseChanged.Clear();
    _completed.Clear();
    _pushed = false;
    _stopped = false;
    _paused = false;
}

}  // namespace tether
