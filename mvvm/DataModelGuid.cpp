/*
 * Makes random ids as strings and registers the user-defined id and its flag, but not _guid, as
 * fields.
 */
#include "mvvm/DataModelGuid.h"

#include "engine/assets/Guid.h"
#include "engine/reflect/Serializer.h"

namespace tether {

std::string DataModelGuid::NewGuid() { return Guid::NewRandom().ToString(); }

TETHER_REGISTER(DataModelGuid) {
    type.Field("userDefinedId", &DataModelGuid::_userDefinedId);
    type.Field("usingUserDefinedId", &DataModelGuid::_usingUserDefinedId);
}

}  // namespace tether
