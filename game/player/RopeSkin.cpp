/*
 * Registers a rope skin's settings with the reflection system, which reads and writes them by key;
 * the rest of the class is inline accessors.
 */
#include "game/player/RopeSkin.h"

#include "engine/reflect/Serializer.h"

namespace tether {

// The strings are the keys of the stored data, so a renamed key no longer matches skins that were
// saved under the old one.
TETHER_REGISTER(RopeSkin) {
    type.Field("useConstantWidth", &RopeSkin::_useConstantWidth);
    type.Field("constantWidth", &RopeSkin::_constantWidth);
    type.Field("anchorPoint", &RopeSkin::_anchorPoint);
    type.Field("alwaysShowAnchorPoint", &RopeSkin::_alwaysShowAnchorPoint);
    type.Field("dontUseConnectionsDepth", &RopeSkin::_dontUseConnectionsDepth);
    type.Field("ropeMaterial", &RopeSkin::_ropeMaterial);
    type.Field("spawnStaticMeshes", &RopeSkin::_spawnStaticMeshes);
    type.Field("staticMeshesMaterial", &RopeSkin::_staticMeshesMaterial);
    type.Field("overrideSawStaticMesh", &RopeSkin::_overrideSawStaticMesh);
    type.Field("sawStaticMesh", &RopeSkin::_sawStaticMesh);
    type.Field("shootFX", &RopeSkin::_shootFX);
    type.Field("ropeConnectionFX", &RopeSkin::_ropeConnectionFX);
}

}  // namespace tether
