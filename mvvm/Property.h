#pragma once
// Reference fields to property members.
//
// Property<> points at any property member; Property<T> at one whose value type is T and
// forwards the typed operations to it. A field that points at nothing raises when its value
// is used or subscribed.
#include <any>
#include <string>

#include "engine/core/Log.h"
#include "mvvm/DataModelMemberReference.h"
#include "mvvm/DataModelProperty.h"
#include "mvvm/MVVMErrors.h"
#include "mvvm/MemberReferenceSerializer.h"

namespace tether {

template <typename T = void>
class Property;

template <>
class Property<void> : public DataModelMemberReference, public virtual IDataModelProperty<void> {
public:
    Property() = default;
    explicit Property(DataModelMember* member) { Property::SetReference(member); }

    DataModelMember* GetReference() const override { return _property.Get(); }
    void SetReference(DataModelMember* member) override {
        _property = dynamic_cast<DataModelProperty<>*>(member);
    }
    void OnAfterDeserialize() override {}

    // The member, or null.
    DataModelProperty<>* Member() const { return _property.Get(); }

    std::any ObjectValue() const override { return Bound().ObjectValue(); }
    void SetObjectValue(const std::any& value) override { Bound().SetObjectValue(value); }
    CallbackSink<>& VoidValueChanged() override { return Bound().VoidValueChanged(); }
    void InvokeUpdate() override { Bound().InvokeUpdate(); }

protected:
    DataModelProperty<>& Bound() const {
        DataModelProperty<>* p = _property.Get();
        if (!p) ThrowUnbound();
        return *p;
    }
    [[noreturn]] void ThrowUnbound() const {
        std::string message = "Property reference does not point at a member";
        if (!UnresolvedAuthoring().empty()) message += " (authored as " + UnresolvedAuthoring() + ")";
        throw UnboundReferenceException(message);
    }

    MemberHandle<DataModelProperty<>> _property;
};

// The message of a typed reference field authored against a member of another type.
inline void LogInvalidTypeReference(std::type_index actual, std::type_index target) {
    Log::Error("DataModelFieldValidator: invalid type reference, actual type was " + mvvm::TypeName(actual) +
               ", and target type is " + mvvm::TypeName(target));
}

template <typename T>
class Property final : public Property<void>, public IDataModelProperty<T> {
public:
    Property() = default;
    explicit Property(DataModelMember* member) { Property::SetReference(member); }

    void SetReference(DataModelMember* member) override {
        Property<void>::SetReference(member);
        _typed = dynamic_cast<DataModelProperty<T>*>(member);
    }

    // Clears the field, with the validator error, when it points at a member of another type.
    void OnAfterDeserialize() override {
        DataModelProperty<>* member = _property.Get();
        if (member && !_typed) {
            LogInvalidTypeReference(member->GetGenericType(), typeid(T));
            SetReference(nullptr);
        }
    }

    const T& Value() const override { return Typed().Value(); }
    const T& GetValue() const override { return Typed().Value(); }
    void SetValue(const T& value) override { Typed().SetValue(value); }
    void SetValueWithoutNotify(const T& value) override { Typed().SetValueWithoutNotify(value); }
    ValueChangedSink<T>& ValueChanged() override { return Typed().ValueChanged(); }
    operator const T&() const { return Value(); }
    Property& operator=(const T& value) {
        SetValue(value);
        return *this;
    }

    std::any ObjectValue() const override { return Property<void>::ObjectValue(); }
    void SetObjectValue(const std::any& value) override { Property<void>::SetObjectValue(value); }
    CallbackSink<>& VoidValueChanged() override { return Property<void>::VoidValueChanged(); }
    void InvokeUpdate() override { Property<void>::InvokeUpdate(); }

    // The typed member, or null.
    DataModelProperty<T>* TypedMember() const { return _property.Get() ? _typed : nullptr; }

private:
    DataModelProperty<T>& Typed() const {
        if (!_property.Get()) ThrowUnbound();
        if (!_typed) throw DataModelException("Property reference points at a member of another type");
        return *_typed;
    }

    // Valid while _property is alive; kept so the typed operations need no cast.
    DataModelProperty<T>* _typed = nullptr;
};

}  // namespace tether
