/*
 * Turns the tagged fields of a bindable into wrapped member references. Two tables carry the work:
 * collectors keyed by C++ type, and the usable fields of each reflected type, cached at first
 * request. GetAllReferences takes the field list, has the type registry locate each field in the
 * object, hands the address to the matching collector, and then appends the members the bindable
 * names itself.
 */
#include "mvvm/BindingUtil.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "mvvm/CollectionProperty.h"
#include "mvvm/Event.h"
#include "mvvm/IDataModelBindable.h"
#include "mvvm/Property.h"

namespace tether {

namespace {

// Kept inside a function so that the table exists at first use, even when another source file
// registers a type during static initialization.
std::unordered_map<std::type_index, BindingUtil::Collector>& Collectors() {
    static std::unordered_map<std::type_index, BindingUtil::Collector> collectors;
    return collectors;
}

std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>>& MemberCache() {
    static std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> cache;
    return cache;
}

template <typename T>
void RegisterValueKind() {
    BindingUtil::RegisterReferenceType<Property<T>>();
    BindingUtil::RegisterReferenceType<ValueProvider<T>>();
}

template <typename T>
void RegisterPayloadKind() {
    BindingUtil::RegisterReferenceType<Event<T>>();
}

// The constant exists to run this lambda during static initialization.
[[maybe_unused]] const bool kFrameworkReferencesRegistered = [] {
    BindingUtil::RegisterReferenceType<Property<>>();
    BindingUtil::RegisterReferenceType<Event<>>();
    RegisterValueKind<bool>();
    RegisterValueKind<std::int32_t>();
    RegisterValueKind<std::int64_t>();
    RegisterValueKind<float>();
    RegisterValueKind<double>();
    RegisterValueKind<std::string>();
    RegisterValueKind<Ref<Component>>();
    RegisterValueKind<Ref<Object>>();
    RegisterPayloadKind<bool>();
    RegisterPayloadKind<int>();
    RegisterPayloadKind<float>();
    RegisterPayloadKind<std::string>();
    BindingUtil::RegisterReferenceType<CollectionProperty<bool>>();
    BindingUtil::RegisterReferenceType<CollectionProperty<int>>();
    BindingUtil::RegisterReferenceType<CollectionProperty<std::string>>();
    BindingUtil::RegisterReferenceType<CollectionProperty<Ref<Object>>>();
    return true;
}();

}  // namespace

void BindingUtil::Register(std::type_index type, Collector collector) {
    Collectors()[type] = collector;
    MemberCache().clear();  // a type's valid members may have grown
}

const BindingUtil::Collector* BindingUtil::FindCollector(std::type_index type) {
    auto it = Collectors().find(type);
    return it == Collectors().end() ? nullptr : &it->second;
}

// The result refers into the cache, so it holds only until the next Register clears it; a
// collector must therefore not register types while GetAllReferences is iterating.
const std::vector<const FieldInfo*>& BindingUtil::GetValidMembers(const TypeInfo& type) {
    auto& cache = MemberCache();
    auto it = cache.find(&type);
    if (it != cache.end()) return it->second;
    std::vector<const FieldInfo*> fields;
    std::vector<const TypeInfo*> chain;
    // Inserting at the front reverses the walk from derived to base: for C derived from B derived
    // from A, the fields are scanned in the order A, B, C.
    for (const TypeInfo* t = &type; t; t = t->Base()) chain.insert(chain.begin(), t);
    for (const TypeInfo* t : chain)
        for (const FieldInfo& f : t->OwnFields())
            if (f.HasTag(kBindMemberTag) && FindCollector(f.valueType)) fields.push_back(&f);
    return cache.emplace(&type, std::move(fields)).first->second;
}

DataModel::MemberReferences BindingUtil::GetAllReferences(IDataModelBindable& bindable) {
    DataModel::MemberReferences out;
    if (bindable.UseReflectionsBinding()) {
        // A bindable that asks for reflection but is not Reflected still contributes its
        // GetUsedMembers().
        if (auto* reflected = dynamic_cast<Reflected*>(&bindable)) {
            const TypeInfo& type = reflected->GetType();
            const auto& valid = GetValidMembers(type);
            if (!valid.empty()) {
                // ForEachField knows how to reach each base's part of the object.
                type.ForEachField(type.FromReflected(reflected), [&](const FieldInfo& f, void* owner) {
                    // Fields are matched by FieldInfo address. The collector needs no null check,
                    // because GetValidMembers keeps only fields that have one and collectors are
                    // not removed from the table.
                    for (const FieldInfo* v : valid)
                        if (v == &f) (*FindCollector(f.valueType))(f.address(owner), out);
                });
            }
        }
    }
    for (auto& r : bindable.GetUsedMembers()) out.push_back(std::move(r));
    return out;
}

}  // namespace tether
