/*
 * Draws each rope end tied to the saw as a skinned winding on a turning hub. RegisterRope has the
 * rope spawn the winding and files it in _ropes under that rope; WindingsOf reads that list, and
 * UnregisterRope destroys the meshes and drops the entry. Update turns only the hub, and the
 * windings turn with it.
 */
#include "game/level/Saw.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "game/roles/IRope.h"

namespace tether {

std::vector<Component*> Saw::WindingsOf(const IRope& rope) const {
    std::vector<Component*> meshes;
    for (const Windings& w : _ropes)
        if (w.rope.Get() == &rope)
            for (const Ref<Component>& m : w.meshes)
                if (m) meshes.push_back(m.Get());
    return meshes;
}

void Saw::RegisterRope(IRope& rope, const Connection&, const ConnectedPoint& point) {
    // The windings take their look from the rope that made the end.
    Transform* hub = _rotationalGumModelsParent.Get();
    const Template* mesh = rope.SawWindingMesh(_rotationRopeMesh.Get());
    // Without a hub or a mesh the end simply gets no winding, and nothing is filed for it.
    if (!hub || !mesh) return;
    Component* winding = rope.SpawnSkinnedMesh(*mesh, *hub);
    if (!winding) return;
    // Slide the winding along the hub's axis to where the rope end holds.
    Transform& t = winding->GetTransform();
    Vector3 local = t.GetLocalPosition();
    local.x = hub->InverseTransformPoint(rope.AttachedAt(point)).x;
    t.SetLocalPosition(local);

    auto it = std::find_if(_ropes.begin(), _ropes.end(), [&rope](const Windings& w) { return w.rope.Get() == &rope; });
    // A further end of the same rope joins the entry it already has, so a rope has one entry at
    // most and UnregisterRope can stop at the first match.
    if (it == _ropes.end()) it = _ropes.insert(_ropes.end(), Windings{&rope, {}});
    it->meshes.emplace_back(winding);
}

void Saw::UnregisterRope(IRope& rope, const Connection&, const ConnectedPoint&) {
    auto it = std::find_if(_ropes.begin(), _ropes.end(), [&rope](const Windings& w) { return w.rope.Get() == &rope; });
    if (it == _ropes.end()) return;
    for (const Ref<Component>& m : it->meshes)
        if (m) Destroy(&m->GetGameObject());
    _ropes.erase(it);
}

void Saw::Update() {
    Transform* hub = _rotationalGumModelsParent.Get();
    if (!hub || _rotationSpeed == 0.0f) return;
    // Game time: slow motion slows the blade with everything else.
    const Quaternion turn = AngleAxis(_rotationSpeed * Time::DeltaTime(), _rotationAxis);
    // Multiplying on the right turns the hub about the axis in its own frame, and normalizing
    // keeps rounding errors from piling up over the frames. At 540 degrees per second a frame of
    // 0.02 s adds 10.8 degrees.
    hub->SetLocalRotation(glm::normalize(hub->GetLocalRotation() * turn));
}

TETHER_REGISTER(Saw) {
    type.Field("rotationRopeMesh", &Saw::_rotationRopeMesh)
        .Field("rotationalGumModelsParent", &Saw::_rotationalGumModelsParent)
        .Field("rotationSpeed", &Saw::_rotationSpeed)
        .Field("rotationAxis", &Saw::_rotationAxis);
}

}  // namespace tether
