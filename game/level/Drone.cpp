/*
 * Bobs a model in place and, once a finite rope is tied, flies the drone away for a set time.
 * RegisterRope sets _activated, FlyOff sets _flyingOff and starts the timer, and Update moves the
 * drone only while both are true. OnFlightEnded clears _activated, which stops the movement, and
 * sends the rope back to its pool. Awake must have created the timer before a flight starts.
 */
#include "game/level/Drone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Serializer.h"
#include "game/level/WorldTargetTutorial.h"
#include "tweening/TweenRunnerBase.h"

namespace tether {

void Drone::Awake() {
    // The timer's callback runs only while the drone lives: OnDestroy stops it.
    _flyTimer = Timer::Create(_flyOffDuration, [this](Timer&) { OnFlightEnded(); }, nullptr, UpdateType::Update, false);
}

void Drone::OnDestroy() {
    _flyTimer.Stop();
    _flyOffPrepareHandle.StopIfAlive(false);
}

// A flight under way keeps the duration its timer started with, while the direction, speed limit
// and acceleration take hold from the next Update.
void Drone::SetFlyOff(const Vector3& direction, float duration, float maxSpeed, float acceleration) {
    _flyOffDirection = direction;
    _flyOffDuration = duration;
    _flyOffMaxSpeed = maxSpeed;
    _flyOffAcceleration = acceleration;
    if (!_flyTimer.IsRunning()) _flyTimer.SetDuration(duration);
}

void Drone::OnActorActivated() {
    if (WorldTargetTutorial* tutorial = _tutorial.Get()) tutorial->Activate();
}

void Drone::RegisterRope(IRope& rope, const Connection&, const ConnectedPoint& point) {
    if (const Template* mesh = _staticRopeMesh.Get()) rope.SpawnEndMesh(*mesh, point);
    if (WorldTargetTutorial* tutorial = _tutorial.Get()) tutorial->Deactivate();
    if (_activated || !rope.IsFiniteConnection()) return;

    _lastRope = &rope;
    // Set before the preparation runs, so a second rope tied meanwhile cannot start another
    // take-off.
    _activated = true;
    std::vector<Collider*> colliders;
    GetGameObject().GetComponentsInChildren(colliders);
    for (Collider* collider : colliders)
        if (collider->IsEnabled()) collider->SetEnabled(false);
    TweenRunnerBase* prepare = _flyOffTween.Get();
    if (!prepare) {
        // Nothing to prepare: the flight starts at once rather than never.
        FlyOff();
        return;
    }
    _flyOffPrepareHandle = prepare->ConstructTween();
    // Stopped without callbacks when the drone goes; the weak reference covers any other end.
    _flyOffPrepareHandle.AddOnCompleteIfAlive([self = Ref<Drone>(this)](ITween&) {
        if (Drone* drone = self.Get()) drone->FlyOff();
    });
    // Pushed only after the completion callback is attached, so even a tween that ends at once
    // leads to FlyOff.
    _flyOffPrepareHandle.Push(UpdateType::Update);
}

void Drone::FlyOff() {
    _flyingOff = true;
    _flyTimer.Restart();
}

void Drone::OnFlightEnded() {
    _activated = false;
    if (IRope* rope = _lastRope.Get()) rope->DestroyConnectionAndReturnToPool();
}

void Drone::Update() {
    const float dt = Time::DeltaTime();
    if (Transform* model = _floatingModel.Get()) {
        // At the defaults, a progress of pi/4 gives a height of 0.3 * 0.707 = 0.21 and a roll of 5
        // * sin(pi/2) = 5 degrees.
        model->SetLocalPosition({0.0f, std::sin(_floatingProgress) * _floatingRadius, 0.0f});
        const float degrees = std::sin(_floatingProgress * _floatingRotationAmplitude) * _floatingDegrees;
        model->SetLocalRotation(glm::angleAxis(glm::radians(degrees), kVector3Forward));
    }
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // Wrapped so the phase stays small and precise. The height runs smoothly across the wrap; the
    // roll does so when _floatingRotationAmplitude is a whole number, such as the default 2.
    _floatingProgress = std::fmod(_floatingProgress + dt * _floatingSpeed, kTwoPi);

    if (!_activated || !_flyingOff) return;
    Transform& t = GetTransform();
    // The speed is raised after the move, so from rest the first flight frame covers no distance.
    // At the defaults it grows by 1 per second and reaches the limit of 5 after 5 seconds. The
    // direction is not normalised here, so its length scales the speed.
    t.SetPosition(t.GetPosition() + _flyOffDirection * (dt * _currentSpeed));
    _currentSpeed = std::clamp(_currentSpeed + dt * _flyOffAcceleration, 0.0f, _flyOffMaxSpeed);
}

TETHER_REGISTER(Drone) {
    type.Field("connectionConfig", &Drone::_connectionConfig)
        .Field("staticRopeMesh", &Drone::_staticRopeMesh)
        .Field("tutorial", &Drone::_tutorial)
        .Field("flyOffDirection", &Drone::_flyOffDirection)
        .Field("flyOffDuration", &Drone::_flyOffDuration)
        .Field("flyOffMaxSpeed", &Drone::_flyOffMaxSpeed)
        .Field("flyOffAcceleration", &Drone::_flyOffAcceleration)
        .Field("flyOffTween", &Drone::_flyOffTween)
        .Field("floatingModel", &Drone::_floatingModel)
        .Field("floatingSpeed", &Drone::_floatingSpeed)
        .Field("floatingRadius", &Drone::_floatingRadius)
        .Field("floatingRotationAmplitude", &Drone::_floatingRotationAmplitude)
        .Field("floatingDegrees", &Drone::_floatingDegrees);
}

}  // namespace tether
