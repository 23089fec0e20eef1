#pragma once
// Tweens any value through a getter, a setter and a lerp function:
//
//     handle.AddModule(ValueModule<float>::Get([&] { return volume; }, [&](float v) { volume = v; },
//                                              &MathUtil::LerpUnclamped, 0.0f));
#include <functional>
#include <utility>

#include "tweening/TweenModule.h"

namespace tether {

template <typename T>
class ValueModule final : public TweenModule<ValueModule<T>> {
    TETHER_TYPE_INLINE(ValueModule, ITweenModule)

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T value)>;
    using Lerper = std::function<T(T from, T to, float time)>;

    static TweenModulePtr<ValueModule> Get(Getter getter, Setter setter, Lerper lerper, T toValue) {
        auto m = ValueModule::GetInstance();
        m->_getter = std::move(getter);
        m->_setter = std::move(setter);
        m->_lerper = std::move(lerper);
        m->_value = std::move(toValue);
        return m;
    }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float progress) override { _setter(_lerper(_fromValue, _toValue, progress)); }
    void CopyValuesTo(ValueModule& to) const override {
        to._getter = _getter;
        to._setter = _setter;
        to._lerper = _lerper;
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
    Getter _getter;
    Setter _setter;
    Lerper _lerper;
    T _value{};
    T _toValue{};
    T _fromValue{};
};

}  // namespace tether
