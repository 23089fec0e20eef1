#pragma once
// The identity of an authored object: a generated GUID, optionally replaced by a readable id
// chosen by the author.
#include <string>

#include "engine/reflect/TypeInfo.h"

namespace tether {

class GUIDField {
    TETHER_VALUE_TYPE(GUIDField)

public:
    // Empty fields, as a field reads before anything is authored; Validate() fills them.
    GUIDField() = default;

    // A field with a fresh GUID and the placeholder id "NO_ID".
    static GUIDField Default();

    // The user-defined id when one is in use, else the GUID.
    const std::string& Value() const { return _usingUserDefinedId ? _userDefinedId : _guid; }
    const std::string& ToString() const { return Value(); }
    operator const std::string&() const { return Value(); }

    const std::string& Guid() const { return _guid; }
    const std::string& UserDefinedId() const { return _userDefinedId; }
    bool UsingUserDefinedId() const { return _usingUserDefinedId; }

    void SetUserDefinedID(std::string value);
    // Fills what authoring left empty: the id becomes "NO_ID", the GUID a fresh one.
    void Validate();

    // A fresh random GUID: 36 characters, lowercase hexadecimal in groups 8-4-4-4-12.
    static std::string NewGUID();

    bool operator==(const GUIDField&) const = default;

private:
    std::string _guid;
    std::string _userDefinedId;
    bool _usingUserDefinedId = false;
};

}  // namespace tether
