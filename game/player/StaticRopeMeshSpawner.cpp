/*
 * Creates decoration meshes at rope ends. The shorter forms of TrySpawn fill in position, rotation
 * or parent and hand over to the first one, which checks the rope's skin, clones the template and
 * applies the skin. A true result comes with a non-null instance, a false one with null.
 */
#include "game/player/StaticRopeMeshSpawner.h"

#include "core/RandomExt.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rotation.h"
#include "game/player/AnchorPoint.h"
#include "game/player/Connection.h"
#include "game/player/Rope.h"
#include "game/player/StaticRopeMesh.h"

namespace tether::Extenstions {

namespace {

// The rotation looking along a random point inside the unit sphere.
Quaternion RandomRotation() {
    Vector3 p;
    // Points are drawn from a cube and redrawn until one falls inside the unit sphere; otherwise
    // directions toward the cube's corners would come up more often. For example, (0.9, 0.9, 0.9)
    // has squared length 2.43 and is redrawn.
    do {
        p = Vector3(RandomExt::NextFloat(-1.0f, 1.0f), RandomExt::NextFloat(-1.0f, 1.0f), RandomExt::NextFloat(-1.0f, 1.0f));
    } while (glm::dot(p, p) > 1.0f);
    return LookRotation(p);
}

Transform* AnchorOf(const ConnectedPoint& point) {
    AnchorPoint* anchor = point.connectedAnchor.Get();
    return anchor ? &anchor->GetTransform() : nullptr;
}

}  // namespace

bool TrySpawn(const Template& mesh, const ConnectedPoint& point, const Quaternion& worldRot, const Vector3& position,
              Transform* parent, StaticRopeMesh*& instance) {
    // Cleared before any early return, so a failed call never leaves the caller an old pointer.
    instance = nullptr;
    const Rope* rope = point.rope.Get();
    const RopeSkin* skin = rope ? rope->GetCurrentSkin() : nullptr;
    if (!skin || !skin->SpawnStaticMeshes()) return false;
    GameObject* clone = Instantiate(mesh, position, worldRot, parent);
    if (!clone) return false;
    instance = clone->GetComponent<StaticRopeMesh>();
    // A template without the component on its root is no use here, so its clone is destroyed
    // rather than left in the scene.
    if (!instance) {
        Engine::Current().Destroy(*clone);
        return false;
    }
    instance->ApplySkin(*skin);
    return true;
}

bool TrySpawn(const Template& mesh, const ConnectedPoint& point, const Quaternion& worldRot, StaticRopeMesh*& instance) {
    return TrySpawn(mesh, point, worldRot, point.originalPoint.worldPoint(), AnchorOf(point), instance);
}

bool TrySpawn(const Template& mesh, const ConnectedPoint& point, Transform* parent, StaticRopeMesh*& instance) {
    // With no parent, as when the end has no anchor, the attachment point stands in.
    const Vector3 at = parent ? parent->GetPosition() : point.originalPoint.worldPoint();
    return TrySpawn(mesh, point, RandomRotation(), at, parent, instance);
}

bool TrySpawn(const Template& mesh, const ConnectedPoint& point, StaticRopeMesh*& instance) {
    return TrySpawn(mesh, point, AnchorOf(point), instance);
}

}  // namespace tether::Extenstions
