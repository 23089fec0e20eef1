#pragma once
// A drone ropes can be tied to. The first finite rope tied to it turns its colliders off and
// plays the take-off preparation, whose completion calls FlyOff (at once without one): the
// drone then accelerates along its direction, carrying the rope, until its flight timer lets the
// rope go. It bobs all the while, and keeps bobbing where it stopped.
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/roles/ILevelActor.h"
#include "game/roles/IRope.h"
#include "game/roles/IRopeAgent.h"
#include "tweening/TweenHandleOf.h"
#include "tweening/Timer.h"

namespace tether {

class TweenRunnerBase;
class WorldTargetTutorial;

class Drone final : public Component, public IRopeAgent, public ILevelActor {
    TETHER_TYPE(Drone, Component)

public:
    bool Activated() const { return _activated; }
    bool FlyingOff() const { return _flyingOff; }
    float CurrentSpeed() const { return _currentSpeed; }
    IRope* LastRope() const { return _lastRope.Get(); }
    void SetFlyOff(const Vector3& direction, float duration, float maxSpeed, float acceleration);
    void SetFloatingModel(Transform* model) { _floatingModel = model; }
    Transform* FloatingModel() const { return _floatingModel.Get(); }

    // Starts the flight; the completion of the preparation tween calls it.
    void FlyOff();

    IRopeAgent* GetRopetAgent() override { return this; }
    ConnectionConfig GetConnectionConfig() const override { return _connectionConfig; }
    void RegisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override;
    void UnregisterRope(IRope&, const Connection&, const ConnectedPoint&) override {}

    void OnSectionEnter(LevelSection&) override {}
    void OnSectionExit(LevelSection&) override {}
    void OnActorActivated() override;
    void OnActorDeactivated() override {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnFlightEnded();

    ConnectionConfig _connectionConfig{false, 0.5f};
    Ref<Template> _staticRopeMesh;
    Ref<WorldTargetTutorial> _tutorial;
    Vector3 _flyOffDirection = kVector3Up;
    float _flyOffDuration = 5.0f;
    float _flyOffMaxSpeed = 5.0f;
    float _flyOffAcceleration = 1.0f;
    Ref<TweenRunnerBase> _flyOffTween;
    Ref<Transform> _floatingModel;
    float _floatingSpeed = 1.0f;
    float _floatingRadius = 0.3f;
    float _floatingRotationAmplitude = 2.0f;
    float _floatingDegrees = 5.0f;

    bool _activated = false;
    RopeRef _lastRope;
    Timer _flyTimer;
    float _currentSpeed = 0.0f;
    float _floatingProgress = 0.0f;
    bool _flyingOff = false;
    ITweenHandle _flyOffPrepareHandle;
};

}  // namespace tether
