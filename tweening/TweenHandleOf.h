#pragma once
// The operations every tween handle offers, whatever kind of tween it points at.
//
// The …IfAlive operations are the safe way to act on a tween that may have ended: they do
// nothing once it has been released. Push hands the tween to an engine and gives up the
// handle's strong hold; the handle then only observes.
#include <stdexcept>
#include <utility>

#include "tweening/Handle.h"
#include "tweening/ITween.h"
#include "tweening/TweenDelegates.h"
#include "tweening/UpdateType.h"

namespace tether {

template <typename T>
class TweenHandleOf : public Handle<T> {
public:
    using Handle<T>::Handle;

    void StopIfAlive(bool invokeCallbacks = false) const {
        if (T* t = this->GetValue()) t->Stop(invokeCallbacks);
    }
    void SetPauseIfAlive(bool isPaused) const {
        if (T* t = this->GetValue()) t->SetPause(isPaused);
    }
    void ResetValuesIfAlive() const {
        if (T* t = this->GetValue()) t->ResetValues();
    }
    void CompleteIfAlive() const {
        if (T* t = this->GetValue()) t->Complete();
    }
    void AddOnStartIfAlive(StartCallback callback) const {
        if (T* t = this->GetValue()) t->Started().Subscribe(std::move(callback));
    }
    void AddOnCompleteIfAlive(CompleteCallback callback) const {
        if (T* t = this->GetValue()) t->Completed().Subscribe(std::move(callback));
    }
    void AddOnUpdateIfAlive(UpdateCallback callback) const {
        if (T* t = this->GetValue()) t->Updated().Subscribe(std::move(callback));
    }

    // Pushes the tween on the engine of `updateType` and drops the strong hold. Pushing
    // through an empty handle, or twice through one handle, raises an error.
    void Push(UpdateType updateType = UpdateType::Update) {
        Require().Push(updateType);
        this->DisposeStrongReference();
    }

    // The tween, or null once it has been released.
    T* Value() const { return this->GetValue(); }

protected:
    T& Require() const {
        T* t = this->GetValue();
        if (!t) throw std::logic_error("The tween handle is empty or its tween has been released");
        return *t;
    }
};

// A handle to any tween or sequence.
class ITweenHandle : public TweenHandleOf<ITween> {
public:
    using TweenHandleOf<ITween>::TweenHandleOf;
    ITweenHandle() = default;
    template <typename U>
    ITweenHandle(const TweenHandleOf<U>& other) : TweenHandleOf<ITween>(static_cast<const Handle<U>&>(other)) {}
};

}  // namespace tether
