#pragma once
// Serializer<T>: how one value kind is read from and written to authored JSON.
//
//     bool                       true / false
//     integers, floats           numbers (integers are range-checked; 2.0 reads as an int)
//     enums                      names where TETHER_ENUM_NAMES lists them, else numbers
//     std::string                text
//     glm vectors                arrays: [x, y], [x, y, z], [x, y, z, w]
//     Quaternion                 Euler degrees [x, y, z] (engine/math/Rotation.h) or
//                                {"x", "y", "z", "w"}; written as the latter, which is exact
//     std::vector, std::array    arrays (std::array needs exactly its size)
//     std::optional              null for none
//     std::map<std::string, T>   objects
//     TETHER_VALUE_TYPE structs  objects, field by field through their TypeInfo, then OnLoaded()
//                                when the struct has one
//     Ref<T>                     references, resolved through the SerializeContext
//     std::unique_ptr<T>         owned polymorphic values {"type": "RegisteredName", ...fields}
//     nlohmann::json             copied as it stands
//
// Read never throws: a value of the wrong kind records an error in the context and leaves the
// target as it was. Other value kinds add a specialisation next to their type.
//
// This header does not include the JSON library: the templates below reach JSON values only
// through the out-of-line Json* functions, so registering fields costs no JSON code.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/reflect/SerializeContext.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

// Reads the authored fields of `type` (bases first) from the object `in` into `self`, which
// points to an instance of `type`. Keys listed in `reserved` are skipped; any other key that
// names no field is an error. Fields the document does not mention keep their values.
void ReadFields(const TypeInfo& type, void* self, const nlohmann::json& in, SerializeContext& ctx,
                std::initializer_list<std::string_view> reserved = {});
// Writes every authored field of `type` into the object `out` (made an object if it is not).
void WriteFields(const TypeInfo& type, const void* self, nlohmann::json& out, SerializeContext& ctx);

// Reads a whole Reflected value's fields, by its dynamic type.
void ReadObjectFields(Reflected& object, const nlohmann::json& in, SerializeContext& ctx,
                      std::initializer_list<std::string_view> reserved = {});
void WriteObjectFields(const Reflected& object, nlohmann::json& out, SerializeContext& ctx);

// ---- JSON values, out of line --------------------------------------------------------------
// Everything the templates of this file and of other value kinds' serializers do to a JSON
// value; defined in Serializer.cpp, the one place that compiles the JSON library for them.

bool JsonIsNull(const nlohmann::json& value);
bool JsonIsNumber(const nlohmann::json& value);
bool JsonIsArray(const nlohmann::json& value);
bool JsonIsObject(const nlohmann::json& value);
// The text of a string value; null for every other kind.
const std::string* JsonString(const nlohmann::json& value);
// Arrays: the number of elements and one of them.
std::size_t JsonSize(const nlohmann::json& array);
const nlohmann::json& JsonAt(const nlohmann::json& array, std::size_t index);
// Objects: one member (null when absent), and every member in the document's order.
const nlohmann::json* JsonFind(const nlohmann::json& object, std::string_view key);
void JsonForEachMember(const nlohmann::json& object,
                       const std::function<void(const std::string& key, const nlohmann::json& value)>& visit);

// Writing: `value` becomes null, a text, an empty array or an empty object. JsonAppend adds a
// null element to an array, JsonMember the member `key` (null when new) to an object.
void JsonSetNull(nlohmann::json& value);
void JsonSetString(nlohmann::json& value, std::string_view text);
void JsonSetArray(nlohmann::json& value);
void JsonSetObject(nlohmann::json& value);
nlohmann::json& JsonAppend(nlohmann::json& array);
nlohmann::json& JsonMember(nlohmann::json& object, std::string_view key);

// ---- scalars ---------------------------------------------------------------------------------

template <>
struct Serializer<bool> {
    static void Read(const nlohmann::json& in, bool& v, SerializeContext& ctx);
    static void Write(nlohmann::json& out, const bool& v, SerializeContext& ctx);
};

// The unqualified C++ name of a type, for messages ("Color" for tether::game::Color).
std::string ShortTypeName(const std::type_info& type);

// Checks and converts an authored integer; false (with an error) when out of range or not whole.
bool ReadInteger(const nlohmann::json& in, long double min, long double max, long double& out, SerializeContext& ctx);
void WriteInteger(nlohmann::json& out, std::int64_t value);
void WriteUnsigned(nlohmann::json& out, std::uint64_t value);

template <typename T>
struct Serializer<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& in, T& v, SerializeContext& ctx) {
        long double value = 0;
        if (ReadInteger(in, static_cast<long double>(std::numeric_limits<T>::min()),
                        static_cast<long double>(std::numeric_limits<T>::max()), value, ctx))
            v = static_cast<T>(value);
    }
    static void Write(nlohmann::json& out, const T& v, SerializeContext&) {
        if constexpr (std::is_signed_v<T>) WriteInteger(out, static_cast<std::int64_t>(v));
        else WriteUnsigned(out, static_cast<std::uint64_t>(v));
    }
};

// Reads any number as a double, and the strings "Infinity" and "-Infinity" (JSON has no
// infinities; an unbreakable joint's break force is one); false (with an error) for other kinds.
bool ReadNumber(const nlohmann::json& in, double& out, SerializeContext& ctx);
// Writes a number; infinities as "Infinity" and "-Infinity", so they read back, and NaN as null,
// which reads back as an error.
void WriteNumber(nlohmann::json& out, double value);
// The error for a number too large for the C++ type it is read into.
void ReportNumberTooLarge(const nlohmann::json& in, const char* typeName, SerializeContext& ctx);

template <typename T>
struct Serializer<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& in, T& v, SerializeContext& ctx) {
        double value = 0.0;
        if (!ReadNumber(in, value, ctx)) return;
        // 1e39 is a valid JSON number but infinite as a float, and would spread through the
        // simulation without a word; an infinity written as such is meant.
        const T narrowed = static_cast<T>(value);
        if (std::isfinite(narrowed) || std::isinf(value)) v = narrowed;
        else ReportNumberTooLarge(in, sizeof(T) == sizeof(float) ? "float" : "double", ctx);
    }
    static void Write(nlohmann::json& out, const T& v, SerializeContext&) { WriteNumber(out, static_cast<double>(v)); }
};

template <typename E>
struct Serializer<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Underlying = std::underlying_type_t<E>;
    static void Read(const nlohmann::json& in, E& v, SerializeContext& ctx) {
        if (const std::string* text = JsonString(in)) {
            const std::string& name = *text;
            if (EnumFromName(name, v)) return;
            if constexpr (NamedEnum<E>) {
                std::string known;
                for (const auto& entry : TetherEnumNames(E{})) {
                    if (!known.empty()) known += ", ";
                    known += entry.name;
                }
                ctx.Error("unknown " + ShortTypeName(typeid(E)) + " \"" + name + "\" (one of: " + known + ")");
            } else {
                ctx.ExpectedError("a number (" + ShortTypeName(typeid(E)) + " has no names)", in);
            }
            return;
        }
        if (!JsonIsNumber(in)) {
            ctx.ExpectedError(NamedEnum<E> ? "a name or a number" : "a number", in);
            return;
        }
        Underlying raw{};
        const std::size_t before = ctx.Errors().size();
        Serializer<Underlying>::Read(in, raw, ctx);
        if (ctx.Errors().size() == before) v = static_cast<E>(raw);
    }
    static void Write(nlohmann::json& out, const E& v, SerializeContext& ctx) {
        if (const char* name = EnumToName(v)) JsonSetString(out, name);
        else Serializer<Underlying>::Write(out, static_cast<Underlying>(v), ctx);
    }
};

template <>
struct Serializer<std::string> {
    static void Read(const nlohmann::json& in, std::string& v, SerializeContext& ctx);
    static void Write(nlohmann::json& out, const std::string& v, SerializeContext& ctx);
};

template <>
struct Serializer<nlohmann::json> {
    static void Read(const nlohmann::json& in, nlohmann::json& v, SerializeContext& ctx);
    static void Write(nlohmann::json& out, const nlohmann::json& v, SerializeContext& ctx);
};

// ---- math ------------------------------------------------------------------------------------

template <glm::length_t L, typename T, glm::qualifier Q>
struct Serializer<glm::vec<L, T, Q>> {
    static void Read(const nlohmann::json& in, glm::vec<L, T, Q>& v, SerializeContext& ctx) {
        if (!JsonIsArray(in) || JsonSize(in) != static_cast<std::size_t>(L)) {
            ctx.ExpectedError("an array of " + std::to_string(L) + " numbers", in);
            return;
        }
        glm::vec<L, T, Q> result = v;
        const std::size_t before = ctx.Errors().size();
        for (glm::length_t i = 0; i < L; ++i) {
            SerializeContext::Scope scope(ctx, static_cast<std::size_t>(i));
            Serializer<T>::Read(JsonAt(in, static_cast<std::size_t>(i)), result[i], ctx);
        }
        if (ctx.Errors().size() == before) v = result;
    }
    static void Write(nlohmann::json& out, const glm::vec<L, T, Q>& v, SerializeContext& ctx) {
        JsonSetArray(out);
        for (glm::length_t i = 0; i < L; ++i) Serializer<T>::Write(JsonAppend(out), v[i], ctx);
    }
};

template <>
struct Serializer<Quaternion> {
    static void Read(const nlohmann::json& in, Quaternion& v, SerializeContext& ctx);
    static void Write(nlohmann::json& out, const Quaternion& v, SerializeContext& ctx);
};

// ---- containers ------------------------------------------------------------------------------

template <typename T, typename A>
struct Serializer<std::vector<T, A>> {
    static void Read(const nlohmann::json& in, std::vector<T, A>& v, SerializeContext& ctx) {
        if (!JsonIsArray(in)) {
            ctx.ExpectedError("an array", in);
            return;
        }
        // Sized first and read in place: a Ref element's address must stay put until the
        // document's references are resolved.
        const std::size_t size = JsonSize(in);
        v.clear();
        v.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            SerializeContext::Scope scope(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                bool element = false;
                Serializer<bool>::Read(JsonAt(in, i), element, ctx);
                v[i] = element;
            } else {
                Serializer<T>::Read(JsonAt(in, i), v[i], ctx);
            }
        }
    }
    static void Write(nlohmann::json& out, const std::vector<T, A>& v, SerializeContext& ctx) {
        JsonSetArray(out);
        for (std::size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) Serializer<bool>::Write(JsonAppend(out), static_cast<bool>(v[i]), ctx);
            else Serializer<T>::Write(JsonAppend(out), v[i], ctx);
        }
    }
};

template <typename T, std::size_t N>
struct Serializer<std::array<T, N>> {
    static void Read(const nlohmann::json& in, std::array<T, N>& v, SerializeContext& ctx) {
        if (!JsonIsArray(in)) {
            ctx.ExpectedError("an array of " + std::to_string(N), in);
            return;
        }
        const std::size_t size = JsonSize(in);
        if (size != N) ctx.Error("expected " + std::to_string(N) + " elements, got " + std::to_string(size));
        for (std::size_t i = 0; i < N && i < size; ++i) {
            SerializeContext::Scope scope(ctx, i);
            Serializer<T>::Read(JsonAt(in, i), v[i], ctx);
        }
    }
    static void Write(nlohmann::json& out, const std::array<T, N>& v, SerializeContext& ctx) {
        JsonSetArray(out);
        for (const T& e : v) Serializer<T>::Write(JsonAppend(out), e, ctx);
    }
};

template <typename T>
struct Serializer<std::optional<T>> {
    static void Read(const nlohmann::json& in, std::optional<T>& v, SerializeContext& ctx) {
        if (JsonIsNull(in)) {
            v.reset();
            return;
        }
        if (!v) v.emplace();
        Serializer<T>::Read(in, *v, ctx);
    }
    static void Write(nlohmann::json& out, const std::optional<T>& v, SerializeContext& ctx) {
        if (v) Serializer<T>::Write(out, *v, ctx);
        else JsonSetNull(out);
    }
};

template <typename T, typename C, typename A>
struct Serializer<std::map<std::string, T, C, A>> {
    static void Read(const nlohmann::json& in, std::map<std::string, T, C, A>& v, SerializeContext& ctx) {
        if (!JsonIsObject(in)) {
            ctx.ExpectedError("an object", in);
            return;
        }
        v.clear();
        JsonForEachMember(in, [&](const std::string& key, const nlohmann::json& value) {
            SerializeContext::Scope scope(ctx, key);
            Serializer<T>::Read(value, v[key], ctx);
        });
    }
    static void Write(nlohmann::json& out, const std::map<std::string, T, C, A>& v, SerializeContext& ctx) {
        JsonSetObject(out);
        for (const auto& [key, value] : v) Serializer<T>::Write(JsonMember(out, key), value, ctx);
    }
};

// ---- reflected values ------------------------------------------------------------------------

// A plain struct declared with TETHER_VALUE_TYPE.
template <typename T>
concept ReflectedValueType = std::is_class_v<T> && !std::is_base_of_v<Reflected, T> &&
                             requires { { T::StaticType() } -> std::same_as<const TypeInfo&>; };

// A value type with a member `void OnLoaded()` has it called once its fields are read (to sort
// or validate what was authored). It runs before the document's references are resolved, so it
// must not move Ref fields around.
template <ReflectedValueType T>
struct Serializer<T> {
    static void Read(const nlohmann::json& in, T& v, SerializeContext& ctx) {
        if (!JsonIsObject(in)) {
            ctx.ExpectedError("an object", in);
            return;
        }
        ReadFields(T::StaticType(), &v, in, ctx);
        if constexpr (requires { v.OnLoaded(); }) v.OnLoaded();
    }
    static void Write(nlohmann::json& out, const T& v, SerializeContext& ctx) {
        WriteFields(T::StaticType(), &v, out, ctx);
    }
};

template <typename T>
struct Serializer<Ref<T>> {
    static void Read(const nlohmann::json& in, Ref<T>& v, SerializeContext& ctx) {
        Ref<T>* target = &v;
        ctx.ReadReference(in, T::StaticType(), [target](Object* o) { *target = Ref<T>(dynamic_cast<T*>(o)); });
    }
    static void Write(nlohmann::json& out, const Ref<T>& v, SerializeContext& ctx) { ctx.WriteReference(v.Get(), out); }
};

// Makes the registered type named by in["type"] (or T itself when the key is absent and T can
// be made), checks that it is a T, and reads its fields. Null with an error otherwise.
std::unique_ptr<Reflected> CreateReflected(const nlohmann::json& in, const TypeInfo& base, SerializeContext& ctx);
// Writes {"type": registered name, "name" (objects with one), ...fields}, which CreateReflected
// reads back.
void WriteReflected(const Reflected& value, nlohmann::json& out, SerializeContext& ctx);

template <typename T>
struct Serializer<std::unique_ptr<T>, std::enable_if_t<std::is_base_of_v<Reflected, T>>> {
    static void Read(const nlohmann::json& in, std::unique_ptr<T>& v, SerializeContext& ctx) {
        if (JsonIsNull(in)) {
            v.reset();
            return;
        }
        std::unique_ptr<Reflected> made = CreateReflected(in, T::StaticType(), ctx);
        if (!made) return;
        // CreateReflected checked the registered type; the cast cannot fail for a type that
        // names its true base in TETHER_TYPE.
        if (T* typed = dynamic_cast<T*>(made.get())) {
            made.release();
            v.reset(typed);
        }
    }
    static void Write(nlohmann::json& out, const std::unique_ptr<T>& v, SerializeContext& ctx) {
        if (v) WriteReflected(*v, out, ctx);
        else JsonSetNull(out);
    }
};

// ---- limits ----------------------------------------------------------------------------------

// "<authored value> <violation>; using <kept value>": both texts are short, a number or an array
// of up to four.
void ReportLimitViolation(const nlohmann::json& in, const std::string& violation, std::span<const double> kept,
                          bool integral, SerializeContext& ctx);

// Reads a field registered with limits (TypeBuilder::Field with FieldLimits). A value outside
// them leaves the field as it was: "<value> is above the limit of 100000; using 500".
template <typename V>
void ReadWithinLimits(const nlohmann::json& in, V& field, const FieldLimits& limits, SerializeContext& ctx) {
    V value = field;
    const std::size_t before = ctx.Errors().size();
    Serializer<V>::Read(in, value, ctx);
    if (ctx.Errors().size() != before) return;
    std::string violation;
    if constexpr (std::is_arithmetic_v<V>) {
        violation = limits.Violation(static_cast<double>(value));
    } else {
        static_assert(requires { V::length(); }, "limits apply to numbers and vectors of numbers");
        for (glm::length_t i = 0; i < V::length() && violation.empty(); ++i)
            violation = limits.Violation(static_cast<double>(value[i]));
    }
    if (violation.empty()) {
        field = value;
        return;
    }
    double kept[4] = {};
    std::size_t count = 1;
    bool integral = false;
    if constexpr (std::is_arithmetic_v<V>) {
        kept[0] = static_cast<double>(field);
        integral = std::is_integral_v<V>;
    } else {
        static_assert(V::length() <= 4);
        count = static_cast<std::size_t>(V::length());
        for (glm::length_t i = 0; i < V::length(); ++i) kept[i] = static_cast<double>(field[i]);
        integral = std::is_integral_v<typename V::value_type>;
    }
    ReportLimitViolation(in, violation, std::span<const double>(kept, count), integral, ctx);
}

}  // namespace tether
