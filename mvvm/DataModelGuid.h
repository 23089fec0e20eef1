#pragma once
// The identity of a data model or member: a random GUID made at creation, optionally replaced
// by a user-defined id. Copies of a member keep the identity of their source, which is what
// ties saved states and hand-written facades to members across clones and builds.
//
// Authored as the asset's "guid" (which the loader copies into _guid) and an optional
// "identity": {"userDefinedId": "...", "usingUserDefinedId": true}.
#include <string>

#include "engine/reflect/TypeInfo.h"

namespace tether {

struct DataModelGuid {
    TETHER_VALUE_TYPE(DataModelGuid)

    static constexpr const char* kNoId = "NO_ID";

    std::string _guid = NewGuid();
    std::string _userDefinedId = kNoId;
    bool _usingUserDefinedId = false;

    // The user-defined id when it is in use, else the GUID.
    const std::string& Value() const { return _usingUserDefinedId ? _userDefinedId : _guid; }
    void SetUserDefinedId(std::string id) {
        _userDefinedId = std::move(id);
        _usingUserDefinedId = true;
    }

    // A random version-4 GUID: 36 characters, lowercase, hyphenated.
    static std::string NewGuid();
};

}  // namespace tether
