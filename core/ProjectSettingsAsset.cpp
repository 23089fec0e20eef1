/*
 * Holds the untemplated part of the settings base: its log function and its registered type name.
 */
#include "core/ProjectSettingsAsset.h"

#include "engine/core/Log.h"

namespace tether {

void ProjectSettingsAsset<void>::Log(std::string_view message) {
    if constexpr (LOG) ::tether::Log::Info(message);
    (void)message;
}

TETHER_REGISTER_NAMED(ProjectSettingsAsset<void>, "ProjectSettingsAsset") {}

}  // namespace tether
