#pragma once
// Collects the references a bindable wants bound: first its fields tagged "BindMember" in the
// type registry (when it asks for reflection binding), then its GetUsedMembers().
//
// A tagged field is bound when its type is a member reference, a value provider, or a
// std::vector of either; each value is wrapped for DataModel::Bind. Tagged fields of other
// types are skipped. The reference types of the framework are known from start-up; a game type
// adds its own with RegisterReferenceType.
#include <functional>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "mvvm/DataModel.h"
#include "mvvm/DataModelMemberReference.h"
#include "mvvm/ValueProvider.h"

namespace tether {

class IDataModelBindable;
class TypeInfo;
struct FieldInfo;

class BindingUtil {
public:
    static constexpr const char* kBindMemberTag = "BindMember";

    // Appends the wrapped references of the field value at `address`.
    using Collector = void (*)(void* address, DataModel::MemberReferences& out);

    static DataModel::MemberReferences GetAllReferences(IDataModelBindable& bindable);
    // The tagged fields of a type that binding uses, bases first; cached per type.
    static const std::vector<const FieldInfo*>& GetValidMembers(const TypeInfo& type);

    // Makes R (a member reference or value provider type) and std::vector<R> bindable by tag.
    template <typename R>
    static bool RegisterReferenceType() {
        Register(typeid(R), &CollectOne<R>);
        Register(typeid(std::vector<R>), &CollectList<R>);
        return true;
    }
    static const Collector* FindCollector(std::type_index type);

    // Wraps a value for Bind: a reference field or a value provider; anything else becomes an
    // InvalidReference, which raises when binding touches it.
    template <typename V>
    static std::unique_ptr<DataModel::IMemberReference> Wrap(V& value) {
        if constexpr (std::is_base_of_v<DataModelMemberReference, V>)
            return std::make_unique<DataModel::DefualtReference>(value);
        else if constexpr (std::is_base_of_v<IValueProvider, V>)
            return std::make_unique<DataModel::ValueProviderReference>(value);
        else
            return std::make_unique<DataModel::InvalidReference>();
    }

private:
    static void Register(std::type_index type, Collector collector);

    template <typename R>
    static void CollectOne(void* address, DataModel::MemberReferences& out) {
        out.push_back(Wrap(*static_cast<R*>(address)));
    }
    template <typename R>
    static void CollectList(void* address, DataModel::MemberReferences& out) {
        for (R& item : *static_cast<std::vector<R>*>(address)) out.push_back(Wrap(item));
    }
};

}  // namespace tether
