/*
 * Turns JSON into C++ values and back for the serializer templates, which reach the JSON library
 * through the small Json* functions here. Reflected values pass through ReadFields and
 * WriteFields, which walk a TypeInfo's fields and let each field's own read or write function do
 * the work, so nested values recurse through the same path. CreateReflected adds the choice of a
 * concrete type before the fields are read. Failures go to the SerializeContext rather than to the
 * caller, and a Scope opened around each nested value gives the error its path. Callers of a void
 * Read detect failure by comparing the error count before and after.
 */
#include "engine/reflect/Serializer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/math/Rotation.h"

namespace tether {

namespace {
bool IsReserved(std::string_view key, std::initializer_list<std::string_view> reserved) {
    return std::find(reserved.begin(), reserved.end(), key) != reserved.end();
}
}  // namespace

bool JsonIsNull(const nlohmann::json& value) { return value.is_null(); }
bool JsonIsNumber(const nlohmann::json& value) { return value.is_number(); }
bool JsonIsArray(const nlohmann::json& value) { return value.is_array(); }
bool JsonIsObject(const nlohmann::json& value) { return value.is_object(); }

// Points into the JSON value instead of copying, so the result lasts only while that value is
// alive and unchanged.
const std::string* JsonString(const nlohmann::json& value) {
    return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
}

// The library also gives a size for other kinds (0 for null, 1 for a number), so callers check
// JsonIsArray first.
std::size_t JsonSize(const nlohmann::json& array) { return array.size(); }
// The index is not checked against the size; callers loop below JsonSize.
const nlohmann::json& JsonAt(const nlohmann::json& array, std::size_t index) { return array[index]; }

// A value that is not an object counts as having no members. The result points into the object.
const nlohmann::json* JsonFind(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void JsonForEachMember(const nlohmann::json& object,
                       const std::function<void(const std::string& key, const nlohmann::json& value)>& visit) {
    for (const auto& [key, value] : object.items()) visit(key, value);
}

void JsonSetNull(nlohmann::json& value) { value = nullptr; }
void JsonSetString(nlohmann::json& value, std::string_view text) { value = text; }
void JsonSetArray(nlohmann::json& value) { value = nlohmann::json::array(); }
void JsonSetObject(nlohmann::json& value) { value = nlohmann::json::object(); }
// The returned reference holds only until the next append, which may move the elements, so finish
// writing one element before adding another.
nlohmann::json& JsonAppend(nlohmann::json& array) { return array.emplace_back(); }
nlohmann::json& JsonMember(nlohmann::json& object, std::string_view key) { return object[key]; }

void Serializer<bool>::Read(const nlohmann::json& in, bool& v, SerializeContext& ctx) {
    if (in.is_boolean()) v = in.get<bool>();
    else ctx.ExpectedError("true or false", in);
}
void Serializer<bool>::Write(nlohmann::json& out, const bool& v, SerializeContext&) { out = v; }

void Serializer<std::string>::Read(const nlohmann::json& in, std::string& v, SerializeContext& ctx) {
    if (in.is_string()) v = in.get<std::string>();
    else ctx.ExpectedError("a text", in);
}
void Serializer<std::string>::Write(nlohmann::json& out, const std::string& v, SerializeContext&) { out = v; }

void Serializer<nlohmann::json>::Read(const nlohmann::json& in, nlohmann::json& v, SerializeContext&) { v = in; }
void Serializer<nlohmann::json>::Write(nlohmann::json& out, const nlohmann::json& v, SerializeContext&) { out = v; }

void WriteInteger(nlohmann::json& out, std::int64_t value) { out = value; }
void WriteUnsigned(nlohmann::json& out, std::uint64_t value) { out = value; }

// Only the two exact spellings of infinity are accepted as text; a quoted number such as "12" is
// an error. On failure `out` is not written.
bool ReadNumber(const nlohmann::json& in, double& out, SerializeContext& ctx) {
    if (in.is_number()) {
        out = in.get<double>();
        return true;
    }
    if (in.is_string() && (in == "Infinity" || in == "-Infinity")) {
        out = in == "Infinity" ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        return true;
    }
    ctx.ExpectedError("a number", in);
    return false;
}

void WriteNumber(nlohmann::json& out, double value) {
    if (std::isfinite(value)) out = value;
    else if (std::isinf(value)) out = value > 0 ? "Infinity" : "-Infinity";
    else out = nullptr;
}

void ReportLimitViolation(const nlohmann::json& in, const std::string& violation, std::span<const double> kept,
                          bool integral, SerializeContext& ctx) {
    // Limits are checked as doubles, but an integer field should show as 500, not 500.0, so
    // integral values are turned back into integers before they are dumped.
    auto number = [integral](double d) {
        return integral ? nlohmann::json(static_cast<std::int64_t>(d)) : nlohmann::json(d);
    };
    // One kept value is shown as a bare number, several as an array, matching how the field itself
    // is authored.
    nlohmann::json shown = kept.size() == 1 ? number(kept[0]) : nlohmann::json::array();
    if (kept.size() != 1)
        for (double d : kept) shown.push_back(number(d));
    ctx.Error(in.dump() + " " + violation + "; using " + shown.dump());
}

void ReportNumberTooLarge(const nlohmann::json& in, const char* typeName, SerializeContext& ctx) {
    ctx.Error(DescribeJson(in) + " is too large for a " + typeName);
}

// Goes through the type's fields rather than the document's keys, so fields are read in the type's
// order whatever the order in the file. An error in one field does not stop the others.
void ReadFields(const TypeInfo& type, void* self, const nlohmann::json& in, SerializeContext& ctx,
                std::initializer_list<std::string_view> reserved) {
    if (!in.is_object()) {
        ctx.ExpectedError("an object", in);
        return;
    }
    // `owner` is the pointer the walk supplies for each field, and the one its read function must
    // receive, not `self`.
    type.ForEachField(self, [&](const FieldInfo& field, void* owner) {
        auto it = in.find(field.name);
        if (it == in.end()) return;
        SerializeContext::Scope scope(ctx, field.name);
        field.read(owner, *it, ctx);
    });
    // A second pass catches misspelt keys, which the first pass cannot notice because it only
    // looks up known names.
    for (const auto& [key, value] : in.items()) {
        if (IsReserved(key, reserved) || type.FindField(key)) continue;
        SerializeContext::Scope scope(ctx, key);
        ctx.Error("unknown field of " + type.Name());
    }
}

void WriteFields(const TypeInfo& type, const void* self, nlohmann::json& out, SerializeContext& ctx) {
    // An existing object is kept, not emptied: WriteReflected relies on this to put "type" and
    // "name" in before the fields.
    if (!out.is_object()) out = nlohmann::json::object();
    type.ForEachField(self, [&](const FieldInfo& field, const void* owner) { field.write(owner, out[field.name], ctx); });
}

void ReadObjectFields(Reflected& object, const nlohmann::json& in, SerializeContext& ctx,
                      std::initializer_list<std::string_view> reserved) {
    const TypeInfo& type = object.GetType();
    // The Reflected part need not sit at the start of the full object, so the untyped pointer must
    // come from FromReflected, not from a plain conversion to void*.
    ReadFields(type, type.FromReflected(&object), in, ctx, reserved);
}

void WriteObjectFields(const Reflected& object, nlohmann::json& out, SerializeContext& ctx) {
    const TypeInfo& type = object.GetType();
    WriteFields(type, type.FromReflected(&object), out, ctx);
}

std::string ShortTypeName(const std::type_info& type) {
    std::string name = DemangledName(type);
    // Keeps what follows the last "::", so "tether::game::Color" becomes "Color"; a name without
    // "::" stays whole.
    if (auto cut = name.rfind("::"); cut != std::string::npos) name.erase(0, cut + 2);
    return name;
}

// The long double carries every integer type through one function. `out` is written only on
// success.
bool ReadInteger(const nlohmann::json& in, long double min, long double max, long double& out, SerializeContext& ctx) {
    long double value = 0;
    // Must come before the signed test: the library also reports unsigned numbers as integers, and
    // reading 18446744073709551615 as int64 would give -1.
    if (in.is_number_unsigned()) {
        value = static_cast<long double>(in.get<std::uint64_t>());
    } else if (in.is_number_integer()) {
        value = static_cast<long double>(in.get<std::int64_t>());
    } else if (in.is_number_float()) {
        const double d = in.get<double>();
        // 2.0 equals its floor and is accepted; 2.5 has floor 2 and is rejected.
        if (std::floor(d) != d) {
            ctx.ExpectedError("a whole number", in);
            return false;
        }
        value = static_cast<long double>(d);
    } else {
        ctx.ExpectedError("a whole number", in);
        return false;
    }
    if (value < min || value > max) {
        // A uint8_t field given 300 reports the range [0, 255]. A maximum beyond long long, as for
        // uint64_t, is printed as unsigned because the signed conversion could not hold it.
        ctx.Error(DescribeJson(in) + " is out of range [" + std::to_string(static_cast<long long>(min)) + ", " +
                  (max > static_cast<long double>(std::numeric_limits<long long>::max())
                       ? std::to_string(static_cast<unsigned long long>(max))
                       : std::to_string(static_cast<long long>(max))) +
                  "]");
        return false;
    }
    out = value;
    return true;
}

void Serializer<Quaternion>::Read(const nlohmann::json& in, Quaternion& v, SerializeContext& ctx) {
    if (in.is_array()) {
        Vector3 degrees(0.0f);
        const std::size_t before = ctx.Errors().size();
        Serializer<Vector3>::Read(in, degrees, ctx);
        // The vector's Read returns nothing, so an unchanged error count is the sign of success;
        // otherwise `v` keeps its rotation.
        if (ctx.Errors().size() == before) v = EulerDegrees(degrees);
        return;
    }
    if (in.is_object()) {
        // Works on a copy, so a failure in any component leaves `v` whole.
        Quaternion q = v;
        const std::size_t before = ctx.Errors().size();
        // 'x', 'y' and 'z' minus 'x' give the indexes 0, 1 and 2, but 'w' would give -1, so w is
        // reached by name.
        for (const char* key : {"x", "y", "z", "w"}) {
            SerializeContext::Scope scope(ctx, key);
            auto it = in.find(key);
            if (it == in.end()) ctx.Error("missing component of the quaternion");
            else Serializer<float>::Read(*it, key[0] == 'w' ? q.w : q[key[0] - 'x'], ctx);
        }
        for (const auto& [key, value] : in.items())
            if (key.size() != 1 || std::string_view("xyzw").find(key[0]) == std::string_view::npos) {
                SerializeContext::Scope scope(ctx, key);
                ctx.Error("unknown field of a quaternion");
            }
        // Checked only after both loops, so one load reports every missing, wrong and unknown
        // component together.
        if (ctx.Errors().size() != before) return;
        // The squared length is enough for both tests. For x = 0.7, w = 0.7 and the rest 0 it is
        // 0.98, which is 0.02 away from 1, so the quaternion is scaled to about 0.7071 each. Below
        // 1e-12, a length under 1e-6, there is no usable direction to scale.
        const float lengthSquared = glm::dot(q, q);
        if (lengthSquared < 1e-12f) {
            ctx.Error("a quaternion of zero length is no rotation");
            return;
        }
        // Authored values may be rounded; leave exact unit quaternions (written copies) untouched.
        if (std::abs(lengthSquared - 1.0f) > 1e-6f) q = glm::normalize(q);
        v = q;
        return;
    }
    ctx.ExpectedError("Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}", in);
}

void Serializer<Quaternion>::Write(nlohmann::json& out, const Quaternion& v, SerializeContext&) {
    // The library turns a list of pairs that each start with a text into an object, not an array
    // of arrays.
    out = nlohmann::json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
}

void WriteReflected(const Reflected& value, nlohmann::json& out, SerializeContext& ctx) {
    // Starts from a fresh object so that nothing `out` held before survives beside the new
    // members.
    out = nlohmann::json::object();
    out["type"] = value.GetType().Name();
    if (const auto* object = dynamic_cast<const Object*>(&value))
        if (!object->GetName().empty()) out["name"] = object->GetName();
    WriteObjectFields(value, out, ctx);
}

// The checks run from the outside in: object, known type, derived from `base`, not abstract.
// Nothing is created until all pass. After that, errors in the name or fields are recorded but the
// object is still returned.
std::unique_ptr<Reflected> CreateReflected(const nlohmann::json& in, const TypeInfo& base, SerializeContext& ctx) {
    if (!in.is_object()) {
        ctx.ExpectedError("an object with a \"type\"", in);
        return nullptr;
    }
    // Without a "type" key the base itself is made, which works only if it is not abstract.
    const TypeInfo* type = &base;
    if (auto it = in.find("type"); it != in.end()) {
        if (!it->is_string()) {
            SerializeContext::Scope scope(ctx, "type");
            ctx.ExpectedError("a type name", *it);
            return nullptr;
        }
        type = TypeRegistry::Find(it->get_ref<const std::string&>());
        if (!type) {
            SerializeContext::Scope scope(ctx, "type");
            ctx.Error("unknown type \"" + it->get<std::string>() + "\"");
            return nullptr;
        }
        // Callers cast the result to the type they asked for, so an unrelated registered type must
        // stop here.
        if (!type->IsA(base)) {
            SerializeContext::Scope scope(ctx, "type");
            ctx.Error(type->Name() + " is not a " + base.Name());
            return nullptr;
        }
    }
    if (type->IsAbstract()) {
        ctx.Error(type->Name() + " is abstract; name a concrete type in \"type\"");
        return nullptr;
    }
    // References read below keep pointers to this object's fields until ResolveReferences runs, so
    // the object must stay alive until then. Moving the unique_ptr does not change its address.
    std::unique_ptr<Reflected> made = type->Create();
    if (auto* object = dynamic_cast<Object*>(made.get())) {
        // Owned objects (sub-assets) carry their name beside their fields.
        if (auto it = in.find("name"); it != in.end()) {
            SerializeContext::Scope scope(ctx, "name");
            std::string name;
            Serializer<std::string>::Read(*it, name, ctx);
            object->SetName(std::move(name));
        }
        // "type" and "name" are already handled and would otherwise be reported as unknown fields.
        ReadObjectFields(*made, in, ctx, {"type", "name"});
    } else {
        // Outside Object, "name" has no special meaning: it is either a field of the type or an
        // unknown key.
        ReadObjectFields(*made, in, ctx, {"type"});
    }
    // The fields are filled in by now, but references may still be waiting for ResolveReferences,
    // so the callback cannot count on them.
    if (ctx.onCreated) ctx.onCreated(*made);
    return made;
}

}  // namespace tether
