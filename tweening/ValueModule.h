#pragma once
// Tweens any value through a getter, a setter and a lerp function:
//
//     handle.AddModule(ValueModule<float>::Get([&] { return volume; }, [&](float v) { volume = v; },
//                                              &MathUtil::LerpUnclamped, 0.0f));
//
// A null lerper means the unclamped linear from + (to - from) * t, for types that have it.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "tweening/InplaceFunction.h"
#include "tweening/TweenModule.h"

namespace tether {

template <typename T>
class ValueModule final : public TweenModule<ValueModule<T>> {
    TETHER_TYPE_INLINE(ValueModule, ITweenModule)

public:
    using Getter = InplaceFunction<T()>;
    using Setter = InplaceFunction<void(T value)>;
    using Lerper = InplaceFunction<T(T from, T to, float time)>;
    using LerpFunction = T (*)(T from, T to, float time);

    // Any callables of the right shapes; they are stored without an intermediate copy.
    template <typename G, typename S, typename L>
    static TweenModulePtr<ValueModule> Get(G&& getter, S&& setter, L&& lerper, T toValue) {
        auto m = ValueModule::GetInstance();
        m->_getter = Getter(std::forward<G>(getter));
        m->_setter = Setter(std::forward<S>(setter));
        if constexpr (std::is_same_v<std::decay_t<L>, std::nullptr_t>) {
            m->SetLerper(nullptr);
        } else if constexpr (std::is_convertible_v<L, LerpFunction>) {
            m->SetLerpFunction(static_cast<LerpFunction>(lerper));
        } else if constexpr (std::is_same_v<std::decay_t<L>, std::function<T(T, T, float)>>) {
            // A std::function holding a plain function still gets the direct call.
            const LerpFunction* fn = lerper ? lerper.template target<LerpFunction>() : nullptr;
            if (fn) m->SetLerpFunction(*fn);
            else m->SetLerper(Lerper(std::forward<L>(lerper)));
        } else {
            m->SetLerper(Lerper(std::forward<L>(lerper)));
        }
        m->_value = std::move(toValue);
        return m;
    }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float progress) override { _setter(Lerp(progress)); }
    void CopyValuesTo(ValueModule& to) const override {
        to._getter = _getter;
        to._setter = _setter;
        to._lerper = _lerper;
        to._lerpFunction = _lerpFunction;
        to._hasLerper = _hasLerper;
        to._value = _value;
    }

    const T& FromValue() const { return _fromValue; }
    const T& ToValue() const { return _toValue; }

protected:
    void Activate() override {
        _fromValue = _getter();
        _toValue = _value;
    }

private:
    static constexpr bool kHasLinearLerp = requires(T a, float t) { a + (a - a) * t; };

    void SetLerpFunction(LerpFunction fn) {
        _lerpFunction = fn;
        _lerper = fn ? Lerper(fn) : Lerper();
        _hasLerper = static_cast<bool>(_lerper);
    }
    void SetLerper(Lerper lerper) {
        _lerper = std::move(lerper);
        _lerpFunction = nullptr;
        _hasLerper = static_cast<bool>(_lerper);
    }
    T Lerp(float t) const {
        // Plain functions and the built-in lerp skip the std::function hop: this runs for
        // every value tween at every step.
        if (_lerpFunction) return _lerpFunction(_fromValue, _toValue, t);
        if constexpr (kHasLinearLerp) {
            if (!_hasLerper) return static_cast<T>(_fromValue + (_toValue - _fromValue) * t);
        }
        return _lerper(_fromValue, _toValue, t);
    }

    // What a step reads comes first, right after the module's header: for small values and
    // captures it all lies within the module's first 64 bytes.
    bool _hasLerper = false;  // _lerper is set: saves reading it to learn the built-in lerp applies
    LerpFunction _lerpFunction = nullptr;
    T _toValue{};
    T _fromValue{};
    Setter _setter;
    Lerper _lerper;
    Getter _getter;
    T _value{};
};

}  // namespace tether
