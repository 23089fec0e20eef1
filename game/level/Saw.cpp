#include "game/level/Saw.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "game/player/Connection.h"
#include "game/player/Rope.h"
#include "game/player/RopeSkin.h"
#include "game/player/StaticRopeMesh.h"

namespace tether {

std::vector<StaticRopeMesh*> Saw::WindingsOf(const Rope& rope) const {
    std::vector<StaticRopeMesh*> meshes;
    for (const Windings& w : _ropes)
        if (w.rope.Get() == &rope)
            for (const Ref<StaticRopeMesh>& m : w.meshes)
                if (m) meshes.push_back(m.Get());
    return meshes;
}

void Saw::RegisterRope(IRope&, const Connection&, const ConnectedPoint& point) {
    // The windings take their look from the concrete rope that made the end.
    Rope* rope = point.rope.Get();
    Transform* hub = _rotationalGumModelsParent.Get();
    if (!rope) return;
    const RopeSkin* skin = rope->GetCurrentSkin();
    const Template* mesh = skin && skin->OverrideSawStaticMesh() ? skin->SawStaticMesh() : _rotationRopeMesh.Get();
    if (!hub || !mesh) return;
    GameObject* clone = Instantiate(*mesh, hub);
    StaticRopeMesh* winding = clone ? clone->GetComponent<StaticRopeMesh>() : nullptr;
    if (!winding) {
        if (clone) Destroy(clone);
        return;
    }
    winding->ApplySkin(*rope);
    // Slide the winding along the hub's axis to where the rope end holds.
    Transform& t = winding->GetTransform();
    Vector3 local = t.GetLocalPosition();
    local.x = hub->InverseTransformPoint(point.originalPoint.worldPoint()).x;
    t.SetLocalPosition(local);

    auto it = std::find_if(_ropes.begin(), _ropes.end(), [rope](const Windings& w) { return w.rope.Get() == rope; });
    if (it == _ropes.end()) it = _ropes.insert(_ropes.end(), Windings{rope, {}});
    it->meshes.emplace_back(winding);
}

void Saw::UnregisterRope(IRope& rope, const Connection&, const ConnectedPoint&) {
    auto it = std::find_if(_ropes.begin(), _ropes.end(), [&rope](const Windings& w) { return w.rope.Get() == &rope; });
    if (it == _ropes.end()) return;
    for (const Ref<StaticRopeMesh>& m : it->meshes)
        if (m) Destroy(&m->GetGameObject());
    _ropes.erase(it);
}

TETHER_REGISTER(Saw) {
    type.Field("rotationRopeMesh", &Saw::_rotationRopeMesh)
        .Field("rotationalGumModelsParent", &Saw::_rotationalGumModelsParent);
}

}  // namespace tether
