/*
 * Creates and repairs the two ids of an authored object, a generated one and one chosen by the
 * author, and registers both with the flag that selects between them.
 */
#include "core/GUIDField.h"

#include "engine/assets/Guid.h"
#include "engine/reflect/Serializer.h"

namespace tether {

namespace {
constexpr const char* kNoId = "NO_ID";
}  // namespace

GUIDField GUIDField::Default() {
    GUIDField field;
    field._guid = NewGUID();
    field._userDefinedId = kNoId;
    return field;
}

void GUIDField::SetUserDefinedID(std::string value) {
    _userDefinedId = std::move(value);
    _usingUserDefinedId = true;
}

void GUIDField::Validate() {
    // Only empty strings are replaced, so repeated calls leave an existing GUID unchanged. The
    // selecting flag is not touched.
    if (_userDefinedId.empty()) _userDefinedId = kNoId;
    if (_guid.empty()) _guid = NewGUID();
}

// Version 4 from the system's random source.
std::string GUIDField::NewGUID() { return Guid::NewRandom().ToString(); }

TETHER_REGISTER(GUIDField) {
    type.Field("guid", &GUIDField::_guid);
    type.Field("userDefinedId", &GUIDField::_userDefinedId);
    type.Field("usingUserDefinedId", &GUIDField::_usingUserDefinedId);
}

}  // namespace tether
