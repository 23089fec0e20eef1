/*
 * Keeps one process-wide table of type descriptions and answers lookups by name, by C++ type and
 * by ancestry. TypeRegistry::Define fills in names, bases and factories, passes the result to Add,
 * and only then runs the reflect block, so a type can be found before its fields exist. Field and
 * ancestry queries follow the _base links from the derived type upwards.
 */
#include "engine/reflect/TypeInfo.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace tether {

namespace {
// `owned` holds each TypeInfo on the heap, so the raw pointers in the other three containers
// survive its growth.
struct RegistryData {
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> all;
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};
RegistryData& Data() {
    static RegistryData data;  // first use may come from any static initialiser
    return data;
}
}  // namespace

namespace {
std::string ShortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}
}  // namespace

// With Count(100000), 100001 gives "is above the limit of 100000" and -1 gives "must not be
// negative". NaN fails both comparisons in Admits and gets the message about min.
std::string FieldLimits::Violation(double value) const {
    if (Admits(value)) return {};
    if (value > max) return "is above the limit of " + ShortNumber(max);
    if (min == 0.0) return minExcluded ? "must be above 0" : "must not be negative";
    return (minExcluded ? "must be above " : "must be at least ") + ShortNumber(min);
}

bool FieldInfo::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

bool TypeInfo::HasTag(std::string_view tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

// The most derived field wins when a base has one of the same name. The result points into
// _fields, so registering another field on that type can invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const auto& f : t->_fields)
            if (f.name == name) return &f;
    return nullptr;
}

void TypeInfo::ForEachField(void* self, const std::function<void(const FieldInfo&, void*)>& visit) const {
    // A base subobject may sit at a different address, so _toBase adjusts `self` before the base's
    // accessors see it.
    if (_base) _base->ForEachField(_toBase(self), visit);
    for (const auto& f : _fields) visit(f, self);
}

void TypeInfo::ForEachField(const void* self, const std::function<void(const FieldInfo&, const void*)>& visit) const {
    ForEachField(const_cast<void*>(self), [&](const FieldInfo& f, void* owner) { visit(f, owner); });
}

// Unlike FindField, this doesn't search the bases.
const StaticMethodInfo* TypeInfo::FindStaticMethod(std::string_view name) const {
    for (const auto& m : _methods)
        if (m.name == name) return &m;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& d = Data();
    auto it = d.byName.find(std::string(name));
    return it == d.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& d = Data();
    auto it = d.byType.find(type);
    return it == d.byType.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Data().all; }

std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(const TypeInfo& base) {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : Data().all)
        if (t->IsA(base)) out.push_back(t);
    return out;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& d = Data();
    // Taken before the move below empties `info`; the object itself stays where it is.
    TypeInfo& ref = *info;
    d.byName.emplace(ref._name, &ref);  // the first registration of a name wins
    d.byType.emplace(ref._cppType, &ref);
    d.all.push_back(&ref);
    d.owned.push_back(std::move(info));
    return ref;
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    // __cxa_demangle allocates with malloc; on failure `raw` is null, which free accepts.
    std::free(raw);
    // Strips only a leading "tether::" (8 characters); qualifiers inside template arguments stay.
    if (name.rfind("tether::", 0) == 0) name.erase(0, 8);
    return name;
}

}  // namespace tether
