#pragma once
// Progress of work that completes over several frames (scene loads and unloads). Routines
// await it with `co_await operation`.
#include <memory>

#include "engine/core/CallbackList.h"

namespace tether {

class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    // 0..1; 1 once done.
    float Progress() const { return _done ? 1.0f : _progress; }
    // Scene loads: while false, a load stops at 0.9 and does not activate the scene.
    bool allowSceneActivation = true;

    // Invoked once, when the operation completes; subscribing after completion does nothing.
    CallbackSink<AsyncOperation&>& Completed() { return _completed; }

    // For the owner of the work.
    void SetProgress(float p) { _progress = p; }
    void Complete() {
        if (_done) return;
        _done = true;
        _completed.Invoke(*this);
        _completed.Clear();
    }

private:
    bool _done = false;
    float _progress = 0.0f;
    CallbackList<AsyncOperation&> _completed;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace tether
