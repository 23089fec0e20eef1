#pragma once
// A lever a rope pulls: the first finite rope tied to it sets its activatables in motion. With
// _retract, once every activatable has reported completion the lever springs back and lets the
// rope go; without, it stays pulled and keeps the rope.
//
// Half-tied ropes (a first shot still running from the gun) never pull it, and ropes tied while
// it is pulled change nothing but their decoration.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "game/level/WorldTargetTutorial.h"
#include "game/roles/ILevelActor.h"
#include "game/roles/IRope.h"
#include "game/roles/IRopeAgent.h"
#include "tweening/TweenHandleOf.h"

namespace tether {

class Activatable;
class ParticleSystem;
class TweenRunnerBase;
class WorldTargetTutorial;

class ActivateLever final : public Component, public IRopeAgent, public ILevelActor {
    TETHER_TYPE(ActivateLever, Component)

public:
    bool Active() const { return _active; }
    IRope* LastRope() const { return _lastRope.Get(); }
    // Raised on activation, after the activatables were set in motion.
    CallbackSink<>& Activated() { return _event; }

    void SetActivatables(std::vector<Activatable*> activatables);
    void SetRetract(bool retract) { _retract = retract; }
    void SetStaticRopeMesh(Template* mesh) { _staticRopeMesh = mesh; }
    void SetTutorial(WorldTargetTutorial* tutorial) { _tutorial = tutorial; }

    IRopeAgent* GetRopetAgent() override { return this; }
    ConnectionConfig GetConnectionConfig() const override { return {false, 1.0f, 0.0f}; }
    void RegisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override;
    void UnregisterRope(IRope&, const Connection&, const ConnectedPoint&) override {}

    void OnSectionEnter(LevelSection&) override {}
    void OnSectionExit(LevelSection&) override {}
    void OnActorActivated() override;
    void OnActorDeactivated() override {}

    // Creation: the lever rests in its released pose.
    void Awake() override;
    void OnDestroy() override;

private:
    void OnActivationCompleted();
    void Release();

    Ref<TweenRunnerBase> _pressTween;
    Ref<TweenRunnerBase> _expandTween;
    bool _retract = false;
    Ref<Template> _staticRopeMesh;
    Ref<ParticleSystem> _activationFX;
    // Authored as "fxDealy": keep the spelling.
    float _fxDealy = 0.2f;
    Ref<WorldTargetTutorial> _tutorial;
    std::vector<Ref<Activatable>> _activatable;
    CallbackList<> _event;

    ITweenHandle _tweenHandle;
    bool _active = false;
    int _activationCompletedCount = 0;
    RopeRef _lastRope;
};

}  // namespace tether
