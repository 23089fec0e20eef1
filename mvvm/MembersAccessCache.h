#pragma once
// The GUID lookup table of one model, built on demand and rebuilt when marked dirty.
#include <string>
#include <string_view>
#include <unordered_map>

#include "mvvm/MemberSave.h"

namespace tether {

class DataModel;
class DataModelMember;

class MembersAccessCache {
public:
    MembersAccessCache() = default;
    explicit MembersAccessCache(const DataModel* model) : _model(model) {}

    bool IsValid() const { return _model != nullptr; }
    bool IsDirty() const { return _dirty; }
    void SetDirty(bool dirty) { _dirty = dirty; }

    // Builds the table if needed; the first of several members with one GUID wins and each
    // later one is logged.
    void Refresh();
    // The member with this GUID, or null. One hash-map search once the table is built.
    DataModelMember* Find(std::string_view guid) {
        if (_dirty) Refresh();
        auto it = _membersGUIDs.find(guid);
        return it == _membersGUIDs.end() ? nullptr : it->second;
    }
    // Whether any GUID was given to more than one member at the last build.
    bool HasDuplicates() {
        if (_dirty) Refresh();
        return _hasDuplicates;
    }

private:
    std::unordered_map<std::string, DataModelMember*, StringHash, std::equal_to<>> _membersGUIDs;
    const DataModel* _model = nullptr;
    bool _dirty = true;
    bool _hasDuplicates = false;
};

}  // namespace tether
