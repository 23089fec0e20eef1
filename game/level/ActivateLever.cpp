/*
 * Turns the first finite rope tied to the lever into one activation and, when retracting, waits
 * for the activatables before letting the rope go. RegisterRope starts the motions and marks the
 * lever active, OnActivationCompleted counts the reports, and Release ends the cycle so that
 * another rope can pull. The press and expand tweens share _tweenHandle, which OnDestroy stops
 * because a completion callback on it holds a plain this.
 */
#include "game/level/ActivateLever.h"

#include "core/DelayedCall.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Activatable.h"
#include "game/level/WorldTargetTutorial.h"
#include "tweening/TweeningExt.h"

namespace tether {

void ActivateLever::Awake() {
    if (TweenRunnerBase* expand = _expandTween.Get()) TweeningExtentions::ConstructTweenAndComplete(*expand, _tweenHandle, true);
}

void ActivateLever::OnDestroy() {
    _tweenHandle.StopIfAlive(false);
    for (const Ref<Activatable>& a : _activatable)
        if (a) a->ActivationCompleted().UnsubscribeAll(this);
}

void ActivateLever::SetActivatables(std::vector<Activatable*> activatables) {
    _activatable.assign(activatables.begin(), activatables.end());
}

void ActivateLever::OnActorActivated() {
    if (WorldTargetTutorial* tutorial = _tutorial.Get()) tutorial->Activate();
}

void ActivateLever::RegisterRope(IRope& rope, const Connection&, const ConnectedPoint& point) {
    if (const Template* mesh = _staticRopeMesh.Get()) rope.SpawnEndMesh(*mesh, point);
    if (WorldTargetTutorial* tutorial = _tutorial.Get()) tutorial->Deactivate();
    // Tested only after the end mesh and the tutorial, so a rope that cannot pull the lever still
    // gets its decoration and dismisses the hint.
    if (_active || !rope.IsFiniteConnection()) return;

    // Captures a copy of the reference and checks it when the delay ends, since the particle
    // system may be gone by then.
    DelayedCall::WaitForSeconds(*this, _fxDealy, [fx = _activationFX] {
        if (ParticleSystem* system = fx.Get()) system->Play();
    });
    _lastRope = &rope;
    for (const Ref<Activatable>& a : _activatable) {
        if (!a) continue;
        a->OnLeverActivate();
        // Once per activatable however often the lever is pulled: a second pull must not count
        // each completion twice.
        a->ActivationCompleted().UnsubscribeAll(this);
        a->ActivationCompleted().Subscribe(this, &ActivateLever::OnActivationCompleted);
    }
    _event.Invoke();
    _active = true;
    if (TweenRunnerBase* press = _pressTween.Get()) TweeningExtentions::ConstructTweenAndPush(*press, _tweenHandle, false);
}

void ActivateLever::OnActivationCompleted() {
    ++_activationCompletedCount;
    // With _retract and three activatables, the reports at counts 1 and 2 return here; the third
    // resets the count for the next pull and starts the spring-back.
    if (_activationCompletedCount < static_cast<int>(_activatable.size()) || !_retract) return;
    _activationCompletedCount = 0;
    TweenRunnerBase* expand = _expandTween.Get();
    if (!expand) {
        Release();
        return;
    }
    TweeningExtentions::ConstructTweenAndPush(*expand, _tweenHandle, false);
    // _active stays true until the expand tween completes, so a rope tied during the spring-back
    // cannot pull the lever again.
    _tweenHandle.AddOnCompleteIfAlive([this](ITween&) { Release(); });
}

void ActivateLever::Release() {
    _active = false;
    if (IRope* rope = _lastRope.Get()) rope->DestroyConnectionAndReturnToPool();
    _lastRope = nullptr;
}

TETHER_REGISTER(ActivateLever) {
    type.Field("pressTween", &ActivateLever::_pressTween)
        .Field("expandTween", &ActivateLever::_expandTween)
        .Field("retract", &ActivateLever::_retract)
        .Field("staticRopeMesh", &ActivateLever::_staticRopeMesh)
        .Field("activationFX", &ActivateLever::_activationFX)
        .Field("fxDealy", &ActivateLever::_fxDealy)
        .Field("tutorial", &ActivateLever::_tutorial)
        .Field("activatable", &ActivateLever::_activatable);
}

}  // namespace tether
