/*
 * Reads and writes an object's registered fields through a neutral record, going by field name.
 * Reading first applies the defaults declared in field tags, then overlays the stored members, so
 * a field missing from an older record keeps its default. Values cross between fields and records
 * as JSON, and a value that a field reader reports as unfit becomes a SaveTypeError.
 */
#include "saving/AdaptableClass.h"

#include <stdexcept>

#include "engine/reflect/SerializeContext.h"
#include "engine/reflect/Serializer.h"
#include "saving/SaveValueJson.h"

namespace tether {

TETHER_REGISTER(AdaptableClass) {}

namespace {

// The equals sign belongs to the tag: without it this prefix would also match
// "AdaptedValueProvider=lives".
constexpr std::string_view kValueTag = "AdaptedValue=";
constexpr std::string_view kProviderTag = "AdaptedValueProvider=";

const std::string* FindTag(const std::vector<std::string>& tags, std::string_view prefix) {
    for (const auto& tag : tags)
        if (tag.starts_with(prefix)) return &tag;
    return nullptr;
}

void ReadField(const FieldInfo& field, void* owner, const nlohmann::json& value, const std::string& className) {
    SerializeContext ctx;
    field.read(owner, value, ctx);
    // Errors are collected in the context, so they must be checked here; only the first is
    // reported.
    if (!ctx.Errors().empty())
        throw SaveTypeError(className + "." + field.name + ": " + ctx.Errors().front());
}

}  // namespace

std::string AdaptedValueAttribute(const nlohmann::json& value) { return std::string(kValueTag) + value.dump(); }

std::string AdaptedValueProviderAttribute(std::string_view targetFieldName) {
    return std::string(kProviderTag) + std::string(targetFieldName);
}

void AdaptableClass::ApplyAdaptedValues() {
    const TypeInfo& type = GetType();
    void* self = type.FromReflected(this);
    // Refused before any field changes, so a wrong tag leaves the object as it was.
    for (const auto& method : type.StaticMethods())
        if (FindTag(method.tags, kProviderTag)) throw std::logic_error("Wrong member type");
    type.ForEachField(self, [&](const FieldInfo& field, void* owner) {
        // The JSON follows the prefix: "AdaptedValue=5" is cut to "5" and parsed as the number 5.
        if (const std::string* tag = FindTag(field.tags, kValueTag))
            ReadField(field, owner, nlohmann::json::parse(tag->substr(kValueTag.size())), type.Name());
        const std::string* tag = FindTag(field.tags, kProviderTag);
        if (!tag) return;
        const std::string target = tag->substr(kProviderTag.size());
        const FieldInfo* targetField = type.FindField(target);
        if (!targetField) throw SaveTypeError(type.Name() + ": no field \"" + target + "\" to provide a default for");
        SerializeContext ctx;
        nlohmann::json provided;
        // The provider's current value is copied, including a default it took just above. If the
        // target is visited later and has its own value tag, that tag overwrites the copy.
        field.write(owner, provided, ctx);
        // The target may sit in a base: find its owner the same way the visitor does.
        type.ForEachField(self, [&](const FieldInfo& f, void* fieldOwner) {
            if (&f == targetField) ReadField(f, fieldOwner, provided, type.Name());
        });
    });
}

void AdaptableClass::ReadFrom(const SaveRecord& record) {
    ApplyAdaptedValues();
    const TypeInfo& type = GetType();
    type.ForEachField(type.FromReflected(this), [&](const FieldInfo& field, void* owner) {
        // A field without a stored member keeps what the defaults left; stored members that match
        // no field are ignored.
        if (const SaveValue* stored = record.Find(field.name)) {
            ReadField(field, owner, SaveValueToJson(*stored), type.Name());
        }
    });
}

SaveRecord AdaptableClass::WriteTo() const {
    const TypeInfo& type = GetType();
    SaveRecord record;
    record.typeName = type.Name();
    type.ForEachField(type.FromReflected(this), [&](const FieldInfo& field, const void* owner) {
        SerializeContext ctx;
        nlohmann::json value;
        field.write(owner, value, ctx);
        record.Add(field.name, SaveValueFromJson(value));
    });
    return record;
}

}  // namespace tether
