#pragma once
// Small operations on members, references and bindables used across the framework.
#include <vector>

#include "engine/core/Component.h"
#include "mvvm/CollectionProperty.h"
#include "mvvm/DataModel.h"
#include "mvvm/Event.h"
#include "mvvm/Property.h"
#include "mvvm/ValueProvider.h"

namespace tether {

class IDataModelBindable;

namespace MVVMExtensions {

inline DataModelMember* GetMember(const Property<>& property) { return property.GetReference(); }
inline DataModelMember* GetMember(const Event<>& event) { return event.GetReference(); }

// The member of `clonedModel` with the GUID of `member`, if there is one of kind M.
template <typename M>
bool TryGetClone(const DataModelMember* member, DataModel& clonedModel, M*& clone) {
    clone = nullptr;
    DataModelMember* found = nullptr;
    if (member && clonedModel.TryGetMember(member->GUID(), found)) clone = dynamic_cast<M*>(found);
    return clone != nullptr;
}
template <typename M>
bool TryGetClone(const DataModelMemberReference& reference, DataModel& clonedModel, M*& clone) {
    return TryGetClone(reference.GetReference(), clonedModel, clone);
}

inline std::unique_ptr<DataModel::IMemberReference> GetReference(DataModelMemberReference& reference) {
    return std::make_unique<DataModel::DefualtReference>(reference);
}
inline std::unique_ptr<DataModel::IMemberReference> GetReference(IValueProvider& provider) {
    return std::make_unique<DataModel::ValueProviderReference>(provider);
}

// The component a property holds, if it is a T.
template <typename T>
T* GetComponent(const Property<Ref<Component>>& property) {
    return property.HasReference() ? dynamic_cast<T*>(property.Value().Get()) : nullptr;
}
template <typename T>
bool TryGetComponent(const Property<Ref<Component>>& property, T*& out) {
    out = GetComponent<T>(property);
    return out != nullptr;
}
// The items of an object collection that are T, in order.
template <typename T>
std::vector<T*> GetComponents(const CollectionProperty<Ref<Object>>& collection) {
    std::vector<T*> out;
    if (collection.Count() == 0) return out;
    for (const Ref<Object>& item : collection)
        if (T* t = dynamic_cast<T*>(item.Get())) out.push_back(t);
    return out;
}
// A bindable seen as the component it is.
Component* GetComponent(IDataModelBindable& bindable);

}  // namespace MVVMExtensions
}  // namespace tether
