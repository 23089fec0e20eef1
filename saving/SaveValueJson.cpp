/*
 * Translates between save values and JSON by a recursive switch on the kind of each value. Type
 * detail is lost on the way through JSON: a Float32 comes back as Float64, an Int64 holding 5 as
 * Int32, and a vector as a record named "object". Type names of records and arrays are not written
 * either.
 */
#include "saving/SaveValueJson.h"

#include <limits>

namespace tether {

SaveValue SaveValueFromJson(const nlohmann::json& json) {
    using J = nlohmann::json::value_t;
    switch (json.type()) {
        case J::null: return nullptr;
        case J::boolean: return json.get<bool>();
        case J::number_integer: {
            const auto v = json.get<std::int64_t>();
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                return static_cast<std::int32_t>(v);
            return v;
        }
        // The JSON parser gives non-negative integers this type, so 5 arrives here and becomes
        // Int32, while 3000000000 exceeds 2147483647 and becomes Int64. Only values above the
        // Int64 maximum stay UInt64.
        case J::number_unsigned: {
            const auto v = json.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return static_cast<std::int32_t>(v);
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(v);
            return v;
        }
        // Chosen by JSON type, not by value: 2.0 stays a Float64.
        case J::number_float: return json.get<double>();
        case J::string: return json.get<std::string>();
        case J::array: {
            SaveArray array;
            array.items.reserve(json.size());
            for (const auto& item : json) array.items.push_back(SaveValueFromJson(item));
            return array;
        }
        case J::object: {
            SaveRecord record;
            record.typeName = "object";
            for (const auto& [name, item] : json.items()) record.Add(name, SaveValueFromJson(item));
            return record;
        }
        default: throw SaveTypeError("a member state holds binary data, which saves do not store");
    }
}

nlohmann::json SaveValueToJson(const SaveValue& value) {
    using K = SaveValue::Kind;
    switch (value.GetKind()) {
        case K::Null: return nullptr;
        case K::Bool: return value.As<bool>();
        case K::Int32: return value.As<std::int32_t>();
        case K::Int64: return value.As<std::int64_t>();
        case K::UInt64: return value.As<std::uint64_t>();
        // Widening is exact, so 0.1f goes out as about 0.10000000149.
        case K::Float32: return static_cast<double>(value.As<float>());
        case K::Float64: return value.As<double>();
        case K::String: return value.As<std::string>();
        case K::Vector3: {
            const auto& v = value.As<Vector3>();
            // A list made up of pairs that each start with a string becomes a JSON object, not an
            // array.
            return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
        }
        case K::Vector3Int: {
            const auto& v = value.As<Vector3Int>();
            return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
        }
        case K::Quaternion: {
            const auto& q = value.As<Quaternion>();
            return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
        }
        case K::Array: {
            nlohmann::json array = nlohmann::json::array();
            for (const auto& item : value.As<SaveArray>().items) array.push_back(SaveValueToJson(item));
            return array;
        }
        case K::Record: {
            nlohmann::json object = nlohmann::json::object();
            // Assigning by key lets the last of repeated names win, while Find returns the first.
            // The default JSON object sorts its keys, so member order is not kept.
            for (const auto& member : value.As<SaveRecord>().members) object[member.name] = SaveValueToJson(member.value);
            return object;
        }
    }
    return nullptr;
}

}  // namespace tether
