#pragma once
// Where save files go and how they are named and written.
#include <string>

#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct DirectorySettings {
    TETHER_VALUE_TYPE(DirectorySettings)

    enum class PathType { PersistentDataPath = 0 };
    enum class SerializationType { Binary = 0 };

    // The root folder: the persistent data folder + "/saves/".
    PathType path = PathType::PersistentDataPath;
    // Appended to the save ID to name its file.
    std::string extension = ".save";
    SerializationType serializationType = SerializationType::Binary;
};

TETHER_ENUM_NAMES(DirectorySettings::PathType, {DirectorySettings::PathType::PersistentDataPath, "PersistentDataPath"})
TETHER_ENUM_NAMES(DirectorySettings::SerializationType, {DirectorySettings::SerializationType::Binary, "Binary"})

}  // namespace tether
