#include "saving/SaveValue.h"

#include <cstring>

namespace tether {

bool SaveArray::operator==(const SaveArray&) const = default;
bool SaveRecord::operator==(const SaveRecord&) const = default;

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
    if (_data.index() != other._data.index()) return false;
    // Floats compare by their bits, so a NaN read back equals the NaN written.
    auto sameBits = [&](const auto* a) {
        return std::memcmp(a, other.TryAs<std::remove_cvref_t<decltype(*a)>>(), sizeof(*a)) == 0;
    };
    if (const auto* f = TryAs<float>()) return sameBits(f);
    if (const auto* d = TryAs<double>()) return sameBits(d);
    if (const auto* v = TryAs<Vector3>()) return sameBits(v);
    if (const auto* q = TryAs<Quaternion>()) return sameBits(q);
    return _data == other._data;
}

}  // namespace tether
