/*
 * Lists a save's serialised fields and picks, by idType, which optional string names it.
 */
#include "saving/SaveID.h"

#include "core/GUIDField.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(SaveID) {
    type.Field("idType", &SaveID::idType);
    type.Field("saveID", &SaveID::_saveID);
    type.Field("GUID", &SaveID::_GUID);
}

SaveID::SaveID() : _GUID(NewGUID()) {}

// Leaves the GUID null, so switching idType to GUID needs GenerateGUID first.
SaveID::SaveID(std::string saveID) : _saveID(std::move(saveID)) {}

std::string SaveID::ToString() const {
    const auto& id = idType == IDType::GUID ? _GUID : _saveID;
    return id.value_or(std::string());
}

std::string SaveID::NewGUID() { return GUIDField::NewGUID(); }

}  // namespace tether
