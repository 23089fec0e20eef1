#pragma once
// A spinning body ropes can be tied to: every physics step it adds a torque in its own frame,
// its spin capped, and rope ends tied to the body turn with it.
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "game/roles/IRopeAgent.h"

namespace tether {

class Fan final : public Component, public IRopeAgent {
    TETHER_TYPE(Fan, Component)

public:
    void SetRigidbody(Rigidbody* body) { _rigidbody = body; }
    Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    void SetRelativeTorque(const Vector3& torque) { _relativeTorgue = torque; }
    void SetMaxAngularVelocity(float radiansPerSecond) { _maxAngularVelocity = radiansPerSecond; }

    IRopeAgent* GetRopetAgent() override { return this; }
    ConnectionConfig GetConnectionConfig() const override { return _connectionConfig; }
    void RegisterRope(IRope&, const Connection&, const ConnectedPoint&) override {}
    void UnregisterRope(IRope&, const Connection&, const ConnectedPoint&) override {}

    void FixedUpdate() override;

private:
    Ref<Rigidbody> _rigidbody;
    ForceMode _forceMode = ForceMode::Force;
    Vector3 _relativeTorgue{0.0f, 0.0f, 1.0f};
    float _maxAngularVelocity = 5.0f;
    ConnectionConfig _connectionConfig = ConnectionConfig::Default();
};

}  // namespace tether
