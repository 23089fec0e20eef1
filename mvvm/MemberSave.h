#pragma once
// The saved state of a model: (GUID, value) pairs in member order.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mvvm/MemberState.h"

namespace tether {

struct MemberSave {
    std::string guid;
    MemberState data;
    bool operator==(const MemberSave&) const = default;
};

// Heterogeneous string hashing so lookups by string_view allocate nothing.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Scratch map GUID -> value of the state operations, reused between calls. Keys and values
// point into the members or the state being read; the map is valid only during one operation.
class SerializedData {
public:
    void Clear() {
        _entries.clear();
        _order.clear();
    }
    // Adds an entry; false (and nothing added) when the GUID is already present.
    bool TryAdd(std::string_view guid, const MemberState* data) {
        if (!_entries.emplace(guid, data).second) return false;
        _order.push_back(guid);
        return true;
    }
    bool Contains(std::string_view guid) const { return _entries.contains(guid); }
    // The value saved for a GUID, or null.
    const MemberState* Find(std::string_view guid) const {
        auto it = _entries.find(guid);
        return it == _entries.end() ? nullptr : it->second;
    }
    // Fills the map from a save; a later duplicate entry of one GUID is ignored.
    void FromSave(std::span<const MemberSave> save) {
        Clear();
        _entries.reserve(save.size());
        for (const auto& entry : save) TryAdd(entry.guid, &entry.data);
    }
    // The entries as a save, in insertion order.
    std::vector<MemberSave> ToSave() const {
        std::vector<MemberSave> out;
        out.reserve(_order.size());
        for (auto guid : _order) out.push_back(MemberSave{std::string(guid), *_entries.at(guid)});
        return out;
    }
    std::size_t Size() const { return _order.size(); }

private:
    std::unordered_map<std::string_view, const MemberState*, StringHash, std::equal_to<>> _entries;
    std::vector<std::string_view> _order;
};

}  // namespace tether
