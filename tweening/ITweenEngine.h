#pragma once
// An engine owns the tweens pushed for one moment of the frame and steps them until they stop.
#include "tweening/UpdateType.h"

namespace tether {

class ITween;

class ITweenEngine {
public:
    virtual ~ITweenEngine() = default;

    virtual UpdateType updateType() const = 0;
    // Tweens currently held.
    virtual int RunningCount() const = 0;
    // How many tweens the engine can hold.
    virtual int MaxCount() const = 0;
    // Prepares the storage; called once, right after creation.
    virtual void Init(int capacity) = 0;
    // Takes the tween over and steps it once with zero time. A full engine logs and drops it.
    virtual void Push(ITween& tween) = 0;
    // Stops every held tween; stopped tweens leave at the engine's next step.
    virtual void StopAll(bool invokeCallbacks) = 0;
};

}  // namespace tether
