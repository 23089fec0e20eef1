#pragma once
// The handle of a sequence.
#include <type_traits>
#include <utility>

#include "tweening/TweenHandle.h"
#include "tweening/TweenSequence.h"

namespace tether {

class TweenSequenceHandle : public TweenHandleOf<TweenSequence> {
public:
    using TweenHandleOf<TweenSequence>::TweenHandleOf;
    TweenSequenceHandle() = default;

    static TweenSequenceHandle Empty() { return TweenSequenceHandle(); }

    // Appends the tween and takes over the handle's strong hold (twice raises an error).
    TweenSequenceHandle& Append(TweenHandle& tween) {
        Require().Append(tween);
        return *this;
    }
    TweenSequenceHandle& Append(TweenHandle&& tween) { return Append(tween); }

    // Update: fn(ITween&) or fn().
    template <typename F>
    TweenSequenceHandle& AddOnUpdate(F&& fn) {
        Require().Updated().Subscribe(Adapt(std::forward<F>(fn)));
        return *this;
    }
    // Complete: fn(ITween&) or fn().
    template <typename F>
    TweenSequenceHandle& AddOnComplete(F&& fn) {
        Require().Completed().Subscribe(Adapt(std::forward<F>(fn)));
        return *this;
    }

private:
    template <typename F>
    static std::function<void(ITween&)> Adapt(F&& fn) {
        if constexpr (std::is_invocable_v<F&, ITween&>) {
            return std::function<void(ITween&)>(std::forward<F>(fn));
        } else {
            static_assert(std::is_invocable_v<F&>, "callback must take (ITween&) or nothing");
            return [f = std::forward<F>(fn)](ITween&) mutable { f(); };
        }
    }
};

}  // namespace tether
