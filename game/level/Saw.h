#pragma once
// A saw ropes can be tied to: each rope end tied to it is drawn as a winding on the hub, and the
// hub (the blade's model, with the windings) turns. The blades that hurt are a separate
// DamageDealer; the saw itself deals no damage, and the turning moves no collider.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/roles/IRope.h"
#include "game/roles/IRopeAgent.h"

namespace tether {

class Transform;

class Saw final : public Component, public IRopeAgent {
    TETHER_TYPE(Saw, Component)

public:
    void SetRotationRopeMesh(Template* mesh) { _rotationRopeMesh = mesh; }
    void SetRotationalModelsParent(Transform* hub) { _rotationalGumModelsParent = hub; }
    Transform* RotationalModelsParent() const { return _rotationalGumModelsParent.Get(); }
    // How fast the hub turns, degrees per second of game time, about `axis` in the hub's own frame.
    void SetRotation(float degreesPerSecond, const Vector3& axis) {
        _rotationSpeed = degreesPerSecond;
        _rotationAxis = axis;
    }
    // The windings spawned for `rope`, one per end tied here; empty for an unknown rope.
    std::vector<Component*> WindingsOf(const IRope& rope) const;

    IRopeAgent* GetRopetAgent() override { return this; }
    // The anchor is never shown: the winding stands in for it.
    ConnectionConfig GetConnectionConfig() const override {
        ConnectionConfig config(false, 1.0f);
        config.ForceHideAnchorPoint = true;
        return config;
    }
    void RegisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override;
    void UnregisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override;

    void Update() override;

private:
    struct Windings {
        RopeRef rope;
        std::vector<Ref<Component>> meshes;
    };

    Ref<Template> _rotationRopeMesh;
    Ref<Transform> _rotationalGumModelsParent;
    // A blade spins fast; the axis is the one the shipped hub's disc faces along.
    float _rotationSpeed = 540.0f;
    Vector3 _rotationAxis{0.0f, 0.0f, 1.0f};
    std::vector<Windings> _ropes;
};

}  // namespace tether
