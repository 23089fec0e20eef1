/*
 * Lets a field be used as if it were the collection it points at. SetReference stores the untyped
 * reference in the base and caches a pointer cast to the typed collection; item operations then go
 * through Typed(), which checks both before forwarding. Untyped value access and update calls go
 * to the Property<void> base instead.
 */
#pragma once
// Reference fields to collection members. Count is 0 and IsReadOnly false while the field
// points at nothing; every other operation then raises.
#include <vector>

#include "mvvm/DataModelCollectionProperty.h"
#include "mvvm/Property.h"

namespace tether {

template <typename T = void>
class CollectionProperty;

// Marker of collection references; binds like any property reference.
template <>
class CollectionProperty<void> : public Property<void> {
public:
    using Property<void>::Property;
};

template <typename T>
class CollectionProperty final : public CollectionProperty<void>, public IDataModelCollectionProperty<T> {
public:
    using List = std::vector<T>;

    CollectionProperty() = default;
    // Goes through SetReference so that the typed pointer is filled together with the reference.
    explicit CollectionProperty(DataModelMember* member) { CollectionProperty::SetReference(member); }

    // Both pointers must change together. A member with another item type casts to null, for
    // example an IntCollectionProperty given to a CollectionProperty<bool>, and Typed() then
    // raises.
    void SetReference(DataModelMember* member) override {
        Property<void>::SetReference(member);
        _typed = dynamic_cast<DataModelCollectionProperty<T>*>(member);
    }
    void OnAfterDeserialize() override {
        DataModelProperty<>* member = _property.Get();
        // A loaded reference of the wrong type is logged and dropped, so later uses see an unbound
        // field.
        if (member && !_typed) {
            LogInvalidTypeReference(member->GetGenericType(), typeid(T));
            SetReference(nullptr);
        }
    }
    // _typed is a raw pointer that does not follow the member's lifetime, so it is used only while
    // _property still yields a member.
    DataModelCollectionProperty<T>* TypedMember() const { return _property.Get() ? _typed : nullptr; }

    const List& Value() const override { return Typed().Value(); }
    const List& GetValue() const override { return Typed().Value(); }
    void SetValue(const List& items) override { Typed().SetValue(items); }
    void SetValueWithoutNotify(const List& items) override { Typed().SetValueWithoutNotify(items); }

    // A member of another type also counts as empty here, although Typed() raises for it.
    std::size_t Count() const { return TypedMember() ? _typed->Count() : 0; }
    bool IsReadOnly() const { return false; }
    // Returns the item by value, so replacing an item in the collection needs Set.
    T operator[](std::size_t index) const { return Typed()[index]; }
    void Set(std::size_t index, const T& item) { Typed().Set(index, item); }
    void Add(const T& item) { Typed().Add(item); }
    void Insert(std::size_t index, const T& item) { Typed().Insert(index, item); }
    bool Remove(const T& item) { return Typed().Remove(item); }
    void RemoveAt(std::size_t index) { Typed().RemoveAt(index); }
    void Clear() { Typed().Clear(); }
    bool Contains(const T& item) const { return Typed().Contains(item); }
    int IndexOf(const T& item) const { return Typed().IndexOf(item); }
    void CopyTo(T* array, std::size_t arraySize, std::size_t index) const { Typed().CopyTo(array, arraySize, index); }
    auto begin() const { return Typed().begin(); }
    auto end() const { return Typed().end(); }

    CallbackSink<const T&>& ItemAdded() override { return Typed().ItemAdded(); }
    CallbackSink<const T&>& ItemRemoved() override { return Typed().ItemRemoved(); }
    ValueChangedSink<List>& ValueChanged() override { return Typed().ValueChanged(); }
    CallbackSink<>& VoidValueChanged() override { return Property<void>::VoidValueChanged(); }
    void InvokeUpdate() override { Property<void>::InvokeUpdate(); }
    std::any ObjectValue() const override { return Property<void>::ObjectValue(); }
    void SetObjectValue(const std::any& value) override { Property<void>::SetObjectValue(value); }

private:
    // Const but returns a mutable collection: a const reference field does not make the member it
    // points at const.
    DataModelCollectionProperty<T>& Typed() const {
        if (!_property.Get()) ThrowUnbound();
        if (!_typed) throw DataModelException("Collection reference points at a member of another type");
        return *_typed;
    }

    DataModelCollectionProperty<T>* _typed = nullptr;
};

}  // namespace tether
