/*
 * Lets a component take a number or other value from its own authored data or from the model
 * through one interface. The mode alone decides which of two stored sources is used; both stay in
 * the object, so switching the mode loses neither. Reads and writes branch on the mode, while
 * notifications go through Forwarded, which refuses Value mode. The serializer fills and writes
 * the same private fields directly.
 */
#pragma once
// An authored value that is either a literal or a reference to a model property.
//
// In Property mode every operation forwards to the property (and notifies as it does); in Value
// mode the literal is read and written silently, and change subscriptions are not supported.
#include <utility>

#include "mvvm/Property.h"

namespace tether {

// The view without the value type, for code that needs only the mode and the reference.
// GetProperty returns the stored reference in either mode, so check InPropertyMode before relying
// on it.
class IValueProvider {
public:
    virtual ~IValueProvider() = default;
    virtual bool InPropertyMode() const = 0;
    virtual Property<>& GetProperty() = 0;
};

enum class ValueProviderMode : int { Property = 0, Value = 1 };
TETHER_ENUM_NAMES(ValueProviderMode, {ValueProviderMode::Property, "Property"}, {ValueProviderMode::Value, "Value"})

template <typename T>
class ValueProvider final : public IDataModelProperty<T>, public IValueProvider {
public:
    using Mode = ValueProviderMode;

    // Starts in Property mode with no reference, so reading the value raises until a member is
    // bound or the mode is changed.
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

    // Returns a reference into the provider or the bound member, not a copy. In Property mode an
    // unbound reference raises from the property itself.
    const T& Value() const override {
        switch (_mode) {
            case Mode::Value: return _value;
            case Mode::Property: return _property.Value();
        }
        // Reached only if the mode holds a number outside the enum, for instance through a cast.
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
        // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
        // match exactly: an int written to a float provider, or an empty any, ends in the
        // exception below.
        const T* typed = std::any_cast<T>(&value);
        if (!typed) throw DataModelException("Value of another type written to a value provider");
        SetValue(*typed);
    }

private:
    template <typename, typename>
    friend struct Serializer;

    // Guards subscriptions and InvokeUpdate, which a literal cannot serve. Callers test the mode
    // first, and also that a reference is set, as ProgressBarApplicator::ProviderIsBound does.
    Property<T>& Forwarded() {
        if (_mode != Mode::Property) throw NotSupportedException();
        return _property;
    }

    Mode _mode = Mode::Property;
    Property<T> _property;
    T _value{};
};

// Authored as {"mode": "Value", "value": 1} or {"mode": "Property", "property": {"guid": ...}}.
template <typename T>
struct Serializer<ValueProvider<T>> {
    // Keys may come in any order, and an absent key leaves its field as it was. So {"value": 1}
    // read into a default-constructed provider stores 1 but stays in Property mode, while one
    // built from a literal stays in Value mode and yields 1.
    static void Read(const nlohmann::json& in, ValueProvider<T>& v, SerializeContext& ctx) {
        if (!JsonIsObject(in)) {
            ctx.ExpectedError("an object with \"mode\" and a \"value\" or a \"property\"", in);
            return;
        }
        JsonForEachMember(in, [&](const std::string& key, const nlohmann::json& value) {
            SerializeContext::Scope scope(ctx, key);
            if (key == "mode") Serializer<ValueProviderMode>::Read(value, v._mode, ctx);
            else if (key == "property") Serializer<Property<T>>::Read(value, v._property, ctx);
            else if (key == "value") Serializer<T>::Read(value, v._value, ctx);
            else ctx.Error("unknown field");
        });
    }
    // Writes both sources whatever the mode, so the inactive one also survives saving and loading.
    static void Write(nlohmann::json& out, const ValueProvider<T>& v, SerializeContext& ctx) {
        JsonSetObject(out);
        Serializer<ValueProviderMode>::Write(JsonMember(out, "mode"), v._mode, ctx);
        Serializer<Property<T>>::Write(JsonMember(out, "property"), v._property, ctx);
        Serializer<T>::Write(JsonMember(out, "value"), v._value, ctx);
    }
};

}  // namespace tether
