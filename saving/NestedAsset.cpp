/*
 * Registers the authoring name for reflection under the key "editorName".
 */
#include "saving/NestedAsset.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(NestedAsset) { type.Field("editorName", &NestedAsset::_editorName); }

}  // namespace tether
