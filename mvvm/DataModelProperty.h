/*
 * Stores an observable value and reports its changes to two lists, one without arguments and one
 * that receives the old and new value. The typed write, the untyped write and a state restore all
 * pass through SetValue, so they share its equality test and its notification.
 * SetValueWithoutNotify and CopyFrom assign directly and call no listener. StateCodec<T> decides
 * at compile time whether the value can be turned into a saved state; for other types the state
 * methods throw.
 */
#pragma once
// Property members of a data model.
//
//   DataModelProperty<>            untyped base: the argument-free change list
//   GenericDataModelProperty<T>    the value type and whether it can be saved
//   DataModelProperty<T>           the value, its default and the (old, new) change list
#include <any>
#include <typeindex>
#include <utility>

#include "engine/core/CallbackList.h"
#include "mvvm/DataModelMember.h"
#include "mvvm/EqualityComparer.h"
#include "mvvm/IDataModelProperty.h"
#include "mvvm/MemberState.h"

namespace tether {

template <typename T = void>
class DataModelProperty;

template <>
class DataModelProperty<void> : public DataModelMember, public virtual IDataModelProperty<void> {
    TETHER_TYPE(DataModelProperty<void>, DataModelMember)

public:
    CallbackSink<>& VoidValueChanged() override { return _voidValueChanged; }
    // Whether values of the member's type can be written to a save at all.
    virtual bool ValueTypeIsValidForSaving() const = 0;
    void InvokeUpdate() override { _voidValueChanged.Invoke(); }

protected:
    CallbackList<> _voidValueChanged;
};

template <typename T>
class GenericDataModelProperty : public DataModelProperty<void> {
    TETHER_TYPE_INLINE(GenericDataModelProperty<T>, DataModelProperty<void>)

public:
    // The authored flag alone is not enough: for a type the codec cannot save this stays false
    // even when SaveStateFlag() returns true.
    bool SaveState() const override { return _saveState && ValueTypeIsValidForSaving(); }
    bool ValueTypeIsValidForSaving() const override { return StateCodec<T>::kSaveable; }
    std::type_index GetGenericType() const override { return typeid(T); }

    bool SaveStateFlag() const { return _saveState; }
    void SetSaveStateFlag(bool save) { _saveState = save; }

protected:
    void CopyFrom(const DataModelMember& source) override {
        DataModelProperty<void>::CopyFrom(source);
        _saveState = static_cast<const GenericDataModelProperty&>(source)._saveState;
    }

    bool _saveState = false;
};

template <typename T>
class DataModelProperty : public GenericDataModelProperty<T>, public IDataModelProperty<T> {
    TETHER_TYPE_INLINE(DataModelProperty<T>, GenericDataModelProperty<T>)

public:
    using ValueType = T;

    const T& Value() const final { return _value; }
    const T& GetValue() const final { return _value; }
    void SetValue(const T& value) final {
        // Writing 5 over 5 ends here and calls nobody; writing 7 over 5 goes on and reports old 5,
        // new 7.
        if (EqualityComparer<T>::Default.Equals(_value, value)) return;
        // The new value is in place before listeners run, so one that reads the property sees it.
        const T old = std::exchange(_value, value);
        NotifyValueChanged(this->_voidValueChanged, _valueChanged, &old, _value);
    }
    void SetValueWithoutNotify(const T& value) final { _value = value; }
    ValueChangedSink<T>& ValueChanged() final { return _valueChanged; }

    CallbackSink<>& VoidValueChanged() final { return this->_voidValueChanged; }
    // There is no old value to report here, so a null pointer takes its place.
    void InvokeUpdate() final { NotifyValueChanged<T>(this->_voidValueChanged, _valueChanged, nullptr, _value); }

    std::any ObjectValue() const final { return _value; }
    void SetObjectValue(const std::any& value) final {
        // The cast converts nothing: a float property refuses a double, and the value stays as it
        // was.
        const T* typed = std::any_cast<T>(&value);
        if (!typed) throw DataModelException("Value of another type written to " + this->GUID());
        SetValue(*typed);
    }

    MemberState State() const override {
        // The branch not taken is discarded, so a T without ToState still compiles.
        if constexpr (StateCodec<T>::kSaveable) return StateCodec<T>::ToState(_value);
        else throw NotSupportedException();
    }
    void SetState(const MemberState& state) override {
        if constexpr (StateCodec<T>::kSaveable) SetValue(StateCodec<T>::FromState(state));
        else throw NotSupportedException();
    }
    MemberState DefaultState() const override {
        if constexpr (StateCodec<T>::kSaveable) return StateCodec<T>::ToState(_defaultValue);
        else throw NotSupportedException();
    }

    const T& DefaultValue() const { return _defaultValue; }
    void SetDefaultValue(const T& value) { _defaultValue = value; }

protected:
    void CopyFrom(const DataModelMember& source) override {
        GenericDataModelProperty<T>::CopyFrom(source);
        // The cast is unchecked: source must be a property of this same value type.
        const auto& s = static_cast<const DataModelProperty&>(source);
        _value = s._value;
        _defaultValue = s._defaultValue;
    }

    T _value{};
    T _defaultValue{};

private:
    CallbackList<const T&, const T&> _valueChanged;
};

}  // namespace tether
