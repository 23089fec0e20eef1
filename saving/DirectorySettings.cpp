/*
 * Registers the save location, extension and format for reflection, under the field names that
 * serialized data uses.
 */
#include "saving/DirectorySettings.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(DirectorySettings) {
    type.Field("path", &DirectorySettings::path);
    type.Field("extension", &DirectorySettings::extension);
    type.Field("serializationType", &DirectorySettings::serializationType);
}

}  // namespace tether
