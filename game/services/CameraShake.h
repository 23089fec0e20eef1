#pragma once
// A short shake of the view on every enemy death.
//
// The camera is moved off its rest pose in LateUpdate, after the virtual camera has placed it,
// and put back as soon as the frame is drawn: whatever aims through the camera in the next
// frame (the gun, the autoplayer) sees the rest pose, so the shake changes what is shown and
// never where a shot goes, and the rest pose cannot drift. The offset lies in the view's plane
// and fades out linearly. It runs on real time, so the kill's slow motion does not stretch it.
#include "engine/core/Component.h"
#include "engine/core/ScopedSubscription.h"
#include "engine/math/Math.h"

namespace tether {

class Camera;
class DamagableCharacter;
class Transform;
struct DamageResult;

class CameraShake final : public Component {
    TETHER_TYPE(CameraShake, Component)

public:
    // Switched off, a death starts nothing and a running shake ends at once.
    bool IsOn() const { return _on; }
    void SetOn(bool on);
    // Authoring in code: the largest offset in metres, the length in seconds of real time and
    // the oscillations per second.
    void SetShape(float amplitude, float duration, float frequency);

    // Starts the shake again from its full amplitude (a death calls it).
    void Shake();
    bool IsShaking() const { return _shaking; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnDied(DamagableCharacter& character, const DamageResult& result);
    // Puts the shaken camera back where the frame found it.
    void Rest();

    bool _on = true;
    float _amplitude = 0.05f;
    float _duration = 0.3f;
    float _frequency = 22.0f;
    Ref<Camera> _camera;  // optional; the main camera otherwise

    float _elapsed = 0.0f;
    bool _shaking = false;
    Ref<Transform> _shaken;
    Vector3 _restPosition{0.0f};
    ScopedSubscription _died;
    ScopedSubscription _frameEnded;
};

}  // namespace tether
