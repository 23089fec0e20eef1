/*
 * Registers the settings of a rope end's look under their stored keys, so that authored data can
 * replace the defaults declared in the struct.
 */
#include "game/roles/ConnectionConfig.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(ConnectionConfig) {
    type.Field("showAnchorPoint", &ConnectionConfig::ShowAnchorPoint);
    type.Field("width", &ConnectionConfig::Width);
    type.Field("overrideConnectionDepth", &ConnectionConfig::OverrideConnectionDepth);
    type.Field("connectionDepth", &ConnectionConfig::ConnectionDepth);
    type.Field("forceHideAnchorPoint", &ConnectionConfig::ForceHideAnchorPoint);
}

}  // namespace tether
