/*
 * Registers the autosave interval and the quit, focus-loss and pause switches as named fields, so
 * the reflection registry can reach them by name.
 */
#include "saving/AutosavingSettings.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(AutosavingSettings) {
    type.Field("autosaveInterval", &AutosavingSettings::autosaveInterval);
    type.Field("onApplicationQuit", &AutosavingSettings::onApplicationQuit);
    type.Field("onApplicationLooseFocus", &AutosavingSettings::onApplicationLooseFocus);
    type.Field("onApplicationPause", &AutosavingSettings::onApplicationPause);
}

}  // namespace tether
