#pragma once
// The handle of a single tween, with the configuration operations. Each returns the handle so
// calls chain; on an empty or released handle each raises an error.
//
//     TweenHandle h = Tween::Create(0.5f)
//                         .AddModule(PositionModule::Get(target, Vector3(0, 2, 0)))
//                         .SetEase(&Easing::Quadratic::Out)
//                         .AddOnComplete([] { ... });
//     h.Push(UpdateType::Update);
#include <type_traits>
#include <utility>

#include "tweening/EaseAggregator.h"
#include "tweening/Tween.h"
#include "tweening/TweenHandleOf.h"

namespace tether {

class TweenHandle : public TweenHandleOf<Tween> {
public:
    using TweenHandleOf<Tween>::TweenHandleOf;
    TweenHandle() = default;

    // A handle without a tween.
    static TweenHandle Empty() { return TweenHandle(); }

    TweenHandle& AddModule(TweenModulePtr<> module) {
        Require().AddModule(std::move(module));
        return *this;
    }
    TweenHandle& SetEase(const EaseAggregator& ease) {
        Require().SetEase(ease.func());
        return *this;
    }
    // Any float(float) callable; plain functions (the presets) are called without a
    // std::function in between.
    template <typename F>
        requires std::is_invocable_r_v<float, F&, float>
    TweenHandle& SetEase(F&& ease) {
        if constexpr (std::is_convertible_v<F, EaseFunction>) Require().SetEase(static_cast<EaseFunction>(ease));
        else Require().SetEase(Ease(std::forward<F>(ease)));
        return *this;
    }
    TweenHandle& SetLoopType(LoopType loopType) {
        Require().SetLoopType(loopType);
        return *this;
    }
    TweenHandle& SetIgnoreTimescale(bool ignoreTimescale) {
        Require().SetIgnoreTimescale(ignoreTimescale);
        return *this;
    }
    TweenHandle& SetMaxLoopCount(int count) {
        Require().SetMaxLoopCount(count);
        return *this;
    }

    // Start: fn(ITween&) or fn().
    template <typename F>
    TweenHandle& AddOnStart(F&& fn) {
        Require().Started().Subscribe(Adapt(std::forward<F>(fn)));
        return *this;
    }
    // Update: fn(ITween&), fn(Tween&), fn(), fn(progress, rawProgress) or fn(progress).
    template <typename F>
    TweenHandle& AddOnUpdate(F&& fn) {
        Tween& tween = Require();
        if constexpr (std::is_invocable_v<F&, float, float>) {
            tween.Updated().Subscribe([f = std::forward<F>(fn)](ITween& t) mutable {
                auto& self = static_cast<Tween&>(t);
                f(self.Progress(), self.RawProgress());
            });
        } else if constexpr (std::is_invocable_v<F&, float> && !std::is_invocable_v<F&, ITween&>) {
            tween.Updated().Subscribe(
                [f = std::forward<F>(fn)](ITween& t) mutable { f(static_cast<Tween&>(t).Progress()); });
        } else {
            tween.Updated().Subscribe(Adapt(std::forward<F>(fn)));
        }
        return *this;
    }
    TweenHandle& AddOnPauseChanged(PauseStateChangedCallback fn) {
        Require().PauseChanged().Subscribe(std::move(fn));
        return *this;
    }
    TweenHandle& AddOnNewLoop(NewLoopCallback fn) {
        Require().NewLoopStarted().Subscribe(std::move(fn));
        return *this;
    }
    // Complete: fn(ITween&), fn(Tween&) or fn().
    template <typename F>
    TweenHandle& AddOnComplete(F&& fn) {
        Require().Completed().Subscribe(Adapt(std::forward<F>(fn)));
        return *this;
    }

private:
    // Turns fn(ITween&), fn(Tween&) or fn() into a callback of the tween's lists.
    template <typename F>
    static std::function<void(ITween&)> Adapt(F&& fn) {
        if constexpr (std::is_invocable_v<F&, ITween&>) {
            return std::function<void(ITween&)>(std::forward<F>(fn));
        } else if constexpr (std::is_invocable_v<F&, Tween&>) {
            return [f = std::forward<F>(fn)](ITween& t) mutable { f(static_cast<Tween&>(t)); };
        } else {
            static_assert(std::is_invocable_v<F&>, "callback must take (ITween&), (Tween&) or nothing");
            return [f = std::forward<F>(fn)](ITween&) mutable { f(); };
        }
    }
};

}  // namespace tether
