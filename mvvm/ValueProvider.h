#pragma once
// An authored value that is either a literal or a reference to a model property.
//
// In Property mode every operation forwards to the property (and notifies as it does); in Value
// mode the literal is read and written silently, and change subscriptions are not supported.
#include <utility>

#include "mvvm/Property.h"

namespace tether {

class IValueProvider {
public:
    virtual ~IValueProvider() = default;
    virtual bool InPropertyMode() const = 0;
    virtual Property<>& GetProperty() = 0;
};

enum class ValueProviderMode : int { Property = 0, Value = 1 };

template <typename T>
class ValueProvider final : public IDataModelProperty<T>, public IValueProvider {
public:
    using Mode = ValueProviderMode;

    ValueProvider() = default;
    // A literal.
    ValueProvider(T value) : _mode(Mode::Value), _value(std::move(value)) {}
    // Forwarding to a property.
    explicit ValueProvider(Property<T> property) : _mode(Mode::Property), _property(std::move(property)) {}

    bool InPropertyMode() const override { return _mode == Mode::Property; }
    Property<>& GetProperty() override { return _property; }
    Property<T>& TypedProperty() { return _property; }
    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }

    const T& Value() const override {
        switch (_mode) {
            case Mode::Value: return _value;
            case Mode::Property: return _property.Value();
        }
        throw NotSupportedException();
    }
    const T& GetValue() const override { return Value(); }
    void SetValue(const T& value) override {
        switch (_mode) {
            case Mode::Value: _value = value; return;
            case Mode::Property: _property.SetValue(value); return;
        }
        throw NotSupportedException();
    }
    void SetValueWithoutNotify(const T& value) override {
        switch (_mode) {
            case Mode::Value: _value = value; return;
            case Mode::Property: _property.SetValueWithoutNotify(value); return;
        }
        throw NotSupportedException();
    }
    operator const T&() const { return Value(); }

    ValueChangedSink<T>& ValueChanged() override { return Forwarded().ValueChanged(); }
    CallbackSink<>& VoidValueChanged() override { return Forwarded().VoidValueChanged(); }
    void InvokeUpdate() override { Forwarded().InvokeUpdate(); }

    std::any ObjectValue() const override { return Value(); }
    void SetObjectValue(const std::any& value) override {
        const T* typed = std::any_cast<T>(&value);
        if (!typed) throw DataModelException("Value of another type written to a value provider");
        SetValue(*typed);
    }

private:
    Property<T>& Forwarded() {
        if (_mode != Mode::Property) throw NotSupportedException();
        return _property;
    }

    Mode _mode = Mode::Property;
    Property<T> _property;
    T _value{};
};

}  // namespace tether
