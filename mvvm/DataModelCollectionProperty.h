/*
 * Keeps a vector of items beside a default list and tells listeners when the items change.
 * Mutators alter the list first and call back afterwards, so a listener already sees the new
 * contents; SetValueWithoutNotify changes it silently. SetObjectValue and SetState both end in
 * SetValue, whose comparison silences writes that change nothing. Saved state passes through
 * StateCodec for the list as a whole, and CopyFrom carries items and defaults from one member to
 * another.
 */
#pragma once
// Collection members: an ordered list of items with whole-value and per-item callbacks.
//
// Item operations report the item first (ItemAdded / ItemRemoved), then the whole-value change
// (VoidValueChanged, then ValueChanged(list, list)). Clear removes from the last item to the
// first. An indexed write reports only the whole-value change. An index out of range raises
// before any callback.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "mvvm/DataModelProperty.h"

namespace tether {

template <typename T = void>
class IDataModelCollectionProperty;

// A base that does not depend on T, so a collection can be recognised without knowing its item
// type.
template <>
class IDataModelCollectionProperty<void> {
public:
    virtual ~IDataModelCollectionProperty() = default;
};

template <typename T>
class IDataModelCollectionProperty : public IDataModelCollectionProperty<void>,
                                     public IDataModelProperty<std::vector<T>> {
public:
    virtual CallbackSink<const T&>& ItemAdded() = 0;
    virtual CallbackSink<const T&>& ItemRemoved() = 0;
};

template <typename T>
class DataModelCollectionProperty : public GenericDataModelProperty<T>, public IDataModelCollectionProperty<T> {
    TETHER_TYPE_INLINE(DataModelCollectionProperty<T>, GenericDataModelProperty<T>)

public:
    using List = std::vector<T>;

    const List& Value() const final { return _value; }
    const List& GetValue() const final { return _value; }
    // Replaces the items with a copy of `items`, unless they are the same in the same order.
    void SetValue(const List& items) final {
        if (SequenceEquals(_value, items)) return;
        // The old list is kept for the callback: going from {1, 2} to {1, 3} reports both lists in
        // full, with no per-item callbacks.
        List previous = std::exchange(_value, items);
        InvokeUpdate(previous);
    }
    void SetValueWithoutNotify(const List& items) final { _value = items; }

    std::size_t Count() const { return _value.size(); }
    bool IsReadOnly() const { return false; }
    T operator[](std::size_t index) const { return _value.at(index); }
    void Set(std::size_t index, const T& item) {
        // No comparison here: writing an equal item still notifies.
        _value.at(index) = item;
        InvokeUpdate();
    }
    void Add(const T& item) {
        _value.push_back(item);
        _itemAdded.Invoke(item);
        InvokeUpdate();
    }
    void Insert(std::size_t index, const T& item) {
        // An index equal to the size is allowed and appends: with 3 items, 3 is accepted and 4
        // raises.
        if (index > _value.size()) throw std::out_of_range("Insert index is outside the collection");
        _value.insert(_value.begin() + static_cast<std::ptrdiff_t>(index), item);
        _itemAdded.Invoke(item);
        InvokeUpdate();
    }
    // Removes only the first equal item; without a match it returns false and calls nobody.
    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(static_cast<std::size_t>(index));
        return true;
    }
    void RemoveAt(std::size_t index) {
        if (index >= _value.size()) throw std::out_of_range("RemoveAt index is outside the collection");
        // Copied before the erase, which would destroy or overwrite the element the listeners are
        // to be given.
        const T item = _value[index];
        _value.erase(_value.begin() + static_cast<std::ptrdiff_t>(index));
        _itemRemoved.Invoke(item);
        InvokeUpdate();
    }
    void Clear() {
        // Each item has left the list before its callback: {a, b} reports b while {a} remains,
        // then a, then one whole-value change. An already empty list still reports that last
        // change.
        while (!_value.empty()) {
            const T item = _value.back();
            _value.pop_back();
            _itemRemoved.Invoke(item);
        }
        InvokeUpdate();
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        for (std::size_t i = 0; i < _value.size(); ++i)
            if (EqualityComparer<T>::Default.Equals(_value[i], item)) return static_cast<int>(i);
        return -1;
    }
    // Copies the items into `array` from `index` on; raises when they do not fit.
    void CopyTo(T* array, std::size_t arraySize, std::size_t index) const {
        // Testing index first keeps the subtraction from wrapping below zero. With arraySize 5 and
        // index 3, two items fit and three raise.
        if (index > arraySize || arraySize - index < _value.size())
            throw std::out_of_range("CopyTo destination is too small");
        std::copy(_value.begin(), _value.end(), array + index);
    }
    auto begin() const { return _value.begin(); }
    auto end() const { return _value.end(); }

    CallbackSink<const T&>& ItemAdded() final { return _itemAdded; }
    CallbackSink<const T&>& ItemRemoved() final { return _itemRemoved; }
    ValueChangedSink<List>& ValueChanged() final { return _valueChanged; }
    CallbackSink<>& VoidValueChanged() final { return this->_voidValueChanged; }
    // Passes the current list as both old and new, so listeners cannot tell from the arguments
    // what changed.
    void InvokeUpdate() final { InvokeUpdate(_value); }
    // Whole-value notification with an explicit previous list.
    void InvokeUpdate(const List& previous) {
        this->_voidValueChanged.Invoke();
        _valueChanged.Invoke(previous, _value);
    }

    std::any ObjectValue() const final { return _value; }
    void SetObjectValue(const std::any& value) final {
        // The pointer form yields null for an empty any or any type other than exactly List, so a
        // mismatch raises before the items are touched.
        const List* typed = std::any_cast<List>(&value);
        if (!typed) throw DataModelException("Value of another type written to " + this->GUID());
        SetValue(*typed);
    }

    MemberState State() const override {
        // Decided at compile time, so item types without a codec still compile and raise only when
        // their state is requested.
        if constexpr (StateCodec<List>::kSaveable) return StateCodec<List>::ToState(_value);
        else throw NotSupportedException();
    }
    void SetState(const MemberState& state) override {
        if constexpr (StateCodec<List>::kSaveable) SetValue(StateCodec<List>::FromState(state));
        else throw NotSupportedException();
    }
    MemberState DefaultState() const override {
        if constexpr (StateCodec<List>::kSaveable) return StateCodec<List>::ToState(_defaultValue);
        else throw NotSupportedException();
    }
    const List& DefaultValue() const { return _defaultValue; }
    // Leaves the current items alone and notifies nobody.
    void SetDefaultValue(const List& items) { _defaultValue = items; }

protected:
    void CopyFrom(const DataModelMember& source) override {
        GenericDataModelProperty<T>::CopyFrom(source);
        // The cast is unchecked: source must be a collection of this same item type. Callback
        // lists are not copied, so subscribers stay with the source.
        const auto& s = static_cast<const DataModelCollectionProperty&>(source);
        _value = s._value;
        _defaultValue = s._defaultValue;
    }

    CallbackList<const List&, const List&> _valueChanged;
    CallbackList<const T&> _itemAdded;
    CallbackList<const T&> _itemRemoved;
    List _value;
    List _defaultValue;
};

}  // namespace tether
