#pragma once
// The identity of a save, which names its file: an authored readable ID or a generated GUID.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class SaveID {
    TETHER_VALUE_TYPE(SaveID)

public:
    enum class IDType { GUID = 0, SaveID = 1 };

    // A new GUID, and the authored ID in use (still null until one is authored).
    SaveID();
    explicit SaveID(std::string saveID);
    SaveID(const SaveID&) = default;
    SaveID& operator=(const SaveID&) = default;

    // The GUID when idType is GUID, else the authored ID; "" stands for null.
    std::string ToString() const;
    operator std::string() const { return ToString(); }
    // Whether the ID in use is null.
    bool IsNull() const { return idType == IDType::GUID ? !_GUID.has_value() : !_saveID.has_value(); }

    void GenerateGUID() { _GUID = NewGUID(); }
    // 36 characters: lowercase hexadecimal digits in groups 8-4-4-4-12 joined by hyphens.
    static std::string NewGUID();
    // Checks of the authoring tools; nothing at run time.
    static void Validate(const SaveID&, const Object*) {}

    IDType idType = IDType::SaveID;

private:
    std::optional<std::string> _saveID;
    std::optional<std::string> _GUID;
};

TETHER_ENUM_NAMES(SaveID::IDType, {SaveID::IDType::GUID, "GUID"}, {SaveID::IDType::SaveID, "SaveID"})

}  // namespace tether
