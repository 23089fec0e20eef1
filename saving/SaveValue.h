#pragma once
// A value as save files hold it: null, a scalar, a vector, an array or a record. Every value
// knows its type; arrays and records also carry a type name ("AdaptableSave.Entry[]",
// "DataModel.MemberSave"), and records their members by name, in order.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Math.h"

namespace tether {

class SaveValue;

// A value of the wrong kind where a save expects another.
class SaveTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SaveArray {
    std::string typeName = "object[]";
    std::vector<SaveValue> items;
    bool operator==(const SaveArray&) const;
};

// A named member of a record. A template so that it is instantiated only once SaveValue is
// complete (a record sits inside SaveValue's variant).
template <typename Value>
struct BasicSaveMember {
    std::string name;
    Value value;
    bool operator==(const BasicSaveMember&) const = default;
};

struct SaveRecord {
    using Member = BasicSaveMember<SaveValue>;
    std::string typeName;
    std::vector<Member> members;

    // The member of that name, or null.
    const SaveValue* Find(std::string_view name) const;
    // Appends a member (names are not checked for repeats; the decoder does that).
    SaveRecord& Add(std::string name, SaveValue value);
    bool operator==(const SaveRecord&) const;
};

class SaveValue {
public:
    enum class Kind : std::uint8_t {
        Null, Bool, Int32, Int64, UInt64, Float32, Float64, String, Vector3, Vector3Int, Quaternion, Array, Record
    };

    SaveValue() = default;
    SaveValue(std::nullptr_t) {}
    SaveValue(bool v) : _data(v) {}
    SaveValue(std::int32_t v) : _data(v) {}
    SaveValue(std::int64_t v) : _data(v) {}
    SaveValue(std::uint64_t v) : _data(v) {}
    SaveValue(float v) : _data(v) {}
    SaveValue(double v) : _data(v) {}
    SaveValue(std::string v) : _data(std::move(v)) {}
    SaveValue(const char* v) : _data(std::string(v)) {}
    SaveValue(Vector3 v) : _data(v) {}
    SaveValue(Vector3Int v) : _data(v) {}
    SaveValue(Quaternion v) : _data(v) {}
    SaveValue(SaveArray v) : _data(std::move(v)) {}
    SaveValue(SaveRecord v) : _data(std::move(v)) {}

    Kind GetKind() const { return static_cast<Kind>(_data.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    // The registered name of the value's type: "bool", "int", ..., or the array's or record's own.
    std::string_view TypeName() const;

    template <typename T>
    bool Is() const { return std::holds_alternative<T>(_data); }
    // The value as a T; SaveTypeError when it holds another type.
    template <typename T>
    const T& As() const {
        if (const T* v = std::get_if<T>(&_data)) return *v;
        throw SaveTypeError(std::string("expected a value of type ") + std::string(NameOf<T>()) + ", found " +
                            std::string(TypeName()));
    }
    template <typename T>
    T& As() { return const_cast<T&>(std::as_const(*this).As<T>()); }
    template <typename T>
    const T* TryAs() const { return std::get_if<T>(&_data); }

    bool operator==(const SaveValue& other) const;

    // The registered name of a scalar or vector type.
    template <typename T>
    static constexpr std::string_view NameOf();

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::uint64_t, float, double, std::string, Vector3,
                 Vector3Int, Quaternion, SaveArray, SaveRecord>
        _data;
};

template <typename T>
constexpr std::string_view SaveValue::NameOf() {
    if constexpr (std::is_same_v<T, std::monostate>) return "null";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "int";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "long";
    else if constexpr (std::is_same_v<T, std::uint64_t>) return "ulong";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, Vector3>) return "Vector3";
    else if constexpr (std::is_same_v<T, Vector3Int>) return "Vector3Int";
    else if constexpr (std::is_same_v<T, Quaternion>) return "Quaternion";
    else if constexpr (std::is_same_v<T, SaveArray>) return "array";
    else if constexpr (std::is_same_v<T, SaveRecord>) return "record";
    else static_assert(sizeof(T) == 0, "not a save value type");
}

}  // namespace tether
