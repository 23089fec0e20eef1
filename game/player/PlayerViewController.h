#pragma once
// Desktop looking: while the secondary mouse button is held the cursor is locked, the mouse
// turns the character about its up axis and pitches the camera target within limits.
#include "engine/core/Transform.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class PlayerInput;

class PlayerViewController final : public CharacterModule {
    TETHER_TYPE(PlayerViewController, CharacterModule)

public:
    Transform* CameraTarget() const { return _cameraTarget.Get(); }
    float Pitch() const { return _xCameraRot; }

    void FixedUpdate() override;

protected:
    void Init() override;

private:
    float _aimVerticalSensitivity = 10.0f;
    float _aimHorizontalSensitivity = 10.0f;
    float _minCameraAngle = -60.0f;
    float _maxCameraAngle = 60.0f;
    float _viewSlerpSpeed = 15.0f;
    Ref<Transform> _cameraTarget;
    Ref<PlayerInput> _input;
    float _xCameraRot = 0.0f;
};

}  // namespace tether
