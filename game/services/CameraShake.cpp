/*
 * Moves the camera aside for the drawing of one frame at a time. A death restarts the clock,
 * LateUpdate saves the rest position and displaces the view, and the end of the frame calls Rest
 * to undo it. The saved position counts only while _shaken is set, and it must be restored before
 * the next LateUpdate, which would otherwise take a displaced view for the rest pose.
 */
#include "game/services/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "core/ExecutionOrder.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "game/characters/DamagableCharacter.h"

namespace tether {

TETHER_REGISTER(CameraShake) {
    constexpr double kMax = std::numeric_limits<float>::max();
    type.ExecutionOrder(ExecutionOrder::CameraShake)
        .Field("on", &CameraShake::_on)
        .Field("amplitude", &CameraShake::_amplitude, FieldLimits::Between(0.0, kMax))
        .Field("duration", &CameraShake::_duration, FieldLimits::Between(0.0, kMax))
        .Field("frequency", &CameraShake::_frequency, FieldLimits::Between(0.0, kMax))
        .Field("camera", &CameraShake::_camera);
}

void CameraShake::SetOn(bool on) {
    _on = on;
    // An offset already applied this frame stays until the frame ends, when Rest removes it.
    if (!on) _shaking = false;
}

void CameraShake::SetShape(float amplitude, float duration, float frequency) {
    _amplitude = std::max(amplitude, 0.0f);
    _duration = std::max(duration, 0.0f);
    _frequency = std::max(frequency, 0.0f);
    if (_duration <= 0.0f) _shaking = false;
}

void CameraShake::Shake() {
    // A zero duration must not start a shake, because the fade divides by it.
    if (!_on || _duration <= 0.0f) return;
    _elapsed = 0.0f;
    _shaking = true;
}

void CameraShake::OnEnable() {
    _died = DamagableCharacter::sDied().SubscribeScoped(this, &CameraShake::OnDied);
    _frameEnded = Engine::Current().FrameEnded().SubscribeScoped([this] { Rest(); });
}

void CameraShake::OnDisable() {
    // Must come while the saved position is still held: after the frame-end subscription is
    // dropped below, nothing else would put the view back.
    Rest();
    _shaking = false;
    _died.Reset();
    _frameEnded.Reset();
}

void CameraShake::OnDied(DamagableCharacter&, const DamageResult&) { Shake(); }

void CameraShake::LateUpdate() {
    if (!_shaking) return;
    Camera* camera = _camera ? _camera.Get() : Camera::Main();
    if (!camera) {
        _shaking = false;
        return;
    }
    Transform& view = camera->GetTransform();
    _shaken = &view;
    _restPosition = view.GetPosition();
    // Two sines out of step so the view wanders instead of swinging along one line.
    const float phase = glm::two_pi<float>() * _frequency * _elapsed;
    // Falls from 1 to 0 over the shake: 0.15 s into 0.3 s it is 0.5, so an amplitude of 0.05 gives
    // at most 0.025 along each axis.
    const float fade = 1.0f - _elapsed / _duration;
    const Vector3 offset = view.Right() * std::sin(phase) + view.Up() * std::sin(1.37f * phase + 1.1f);
    view.SetPosition(_restPosition + offset * (_amplitude * fade));
    _elapsed += Time::UnscaledDeltaTime();
    _shaking = _elapsed < _duration;
}

void CameraShake::Rest() {
    if (Transform* view = _shaken.Get()) view->SetPosition(_restPosition);
    // With the reference cleared, a further call does nothing until LateUpdate displaces a camera
    // again.
    _shaken.Reset();
}

}  // namespace tether
