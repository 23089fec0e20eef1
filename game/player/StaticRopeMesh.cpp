/*
 * Puts a skin's static-mesh material on a decoration mesh's renderer. The rope form looks up the
 * current skin and passes it on; a missing renderer or skin leaves the material unchanged.
 */
#include "game/player/StaticRopeMesh.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Rope.h"
#include "game/player/RopeSkin.h"

namespace tether {

TETHER_REGISTER(StaticRopeMesh) {
    type.Field("renderer", &StaticRopeMesh::_renderer);
}

void StaticRopeMesh::ApplySkin(const RopeSkin& skin) {
    if (MeshRenderer* renderer = _renderer.Get()) renderer->SetSharedMaterial(skin.StaticMeshesMaterial());
}

void StaticRopeMesh::ApplySkin(const Rope& rope) {
    if (const RopeSkin* skin = rope.GetCurrentSkin()) ApplySkin(*skin);
}

}  // namespace tether
