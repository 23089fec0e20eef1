/*
 * Holds one value and two listener lists. Writes that notify end in SetValue: assignment of a
 * plain value, assignment from another property and type-erased writes. SetValueWithoutNotify
 * bypasses both the comparison and the lists, and a later InvokeUpdate can tell the listeners
 * about the value as it stands.
 */
#pragma once
// A free-standing observable value that belongs to no model, with the notification rule of
// model properties.
#include <any>
#include <utility>

#include "engine/core/CallbackList.h"
#include "mvvm/EqualityComparer.h"
#include "mvvm/IDataModelProperty.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

template <typename T>
class LocalProperty final : public IDataModelProperty<T> {
public:
    using Callback = typename ValueChangedSink<T>::Function;

    LocalProperty() = default;
    explicit LocalProperty(T value) : _value(std::move(value)) {}
    explicit LocalProperty(Callback firstSubscriber) { _valueChanged.Subscribe(std::move(firstSubscriber)); }

    // Listeners belong to the original; a copy starts with the value only.
    LocalProperty(const LocalProperty& other) : _value(other._value) {}
    // Goes through SetValue, so this property keeps its own listeners and they hear of the copied
    // value if it differs.
    LocalProperty& operator=(const LocalProperty& other) {
        SetValue(other._value);
        return *this;
    }

    const T& Value() const override { return _value; }
    const T& GetValue() const override { return _value; }
    void SetValue(const T& value) override {
        if (EqualityComparer<T>::Default.Equals(_value, value)) return;
        // The new value is in place before anyone is called: on a change from 3 to 5, listeners
        // read 5 and receive (3, 5).
        const T old = std::exchange(_value, value);
        NotifyValueChanged(_voidValueChanged, _valueChanged, &old, _value);
    }
    void SetValueWithoutNotify(const T& value) override { _value = value; }
    LocalProperty& operator=(const T& value) {
        SetValue(value);
        return *this;
    }
    operator const T&() const { return _value; }

    ValueChangedSink<T>& ValueChanged() override { return _valueChanged; }
    CallbackSink<>& VoidValueChanged() override { return _voidValueChanged; }
    void InvokeUpdate() override { NotifyValueChanged<T>(_voidValueChanged, _valueChanged, nullptr, _value); }

    std::any ObjectValue() const override { return _value; }
    void SetObjectValue(const std::any& value) override {
        // The type must match exactly: an int written to a float property gives null here and
        // raises, with no conversion.
        const T* typed = std::any_cast<T>(&value);
        if (!typed) throw DataModelException("Value of another type written to a local property");
        SetValue(*typed);
    }

private:
    CallbackList<const T&, const T&> _valueChanged;
    CallbackList<> _voidValueChanged;
    T _value{};
};

}  // namespace tether
