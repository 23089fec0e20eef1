/*
 * Compares save values, looks up and appends record members, and names a value's type. Members sit
 * in a plain list, so lookup is a linear scan in insertion order. Equality recurses through arrays
 * and records back into the value comparison.
 */
#include "saving/SaveValue.h"

#include <cstring>

namespace tether {

bool SaveArray::operator==(const SaveArray&) const = default;
bool SaveRecord::operator==(const SaveRecord&) const = default;

// With a repeated name the first one added wins. The pointer goes stale once Add makes the vector
// reallocate.
const SaveValue* SaveRecord::Find(std::string_view name) const {
    for (const auto& m : members)
        if (m.name == name) return &m.value;
    return nullptr;
}

SaveRecord& SaveRecord::Add(std::string name, SaveValue value) {
    members.push_back(Member{std::move(name), std::move(value)});
    return *this;
}

std::string_view SaveValue::TypeName() const {
    return std::visit(
        [](const auto& v) -> std::string_view {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, SaveArray> || std::is_same_v<T, SaveRecord>) return v.typeName;
            else return NameOf<T>();
        },
        _data);
}

bool SaveValue::operator==(const SaveValue& other) const {
    // Int32 1 and Int64 1 are unequal. Past this test both sides hold the same type, so the TryAs
    // on other below cannot be null.
    if (_data.index() != other._data.index()) return false;
    // Floats compare by their bits, so a NaN read back equals the NaN written.
    if (const float* f = TryAs<float>()) return std::memcmp(f, other.TryAs<float>(), sizeof(float)) == 0;
    if (const double* d = TryAs<double>()) return std::memcmp(d, other.TryAs<double>(), sizeof(double)) == 0;
    return _data == other._data;
}

}  // namespace tether
