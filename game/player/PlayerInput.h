#pragma once
// Keyboard-and-mouse input of the desktop controls, read once a frame for the view and movement
// modules.
#include "engine/math/Math.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class PlayerInput final : public CharacterModule {
    TETHER_TYPE(PlayerInput, CharacterModule)

public:
    // "Horizontal" and "Vertical".
    Vector2 KeyboardInput() const { return _keyboardInput; }
    // "Mouse X" and "Mouse Y".
    Vector2 MouseInput() const { return _mouseInput; }
    // Eases toward 1 while running (left shift with a direction held) and back to 0.
    float LerpedRunningAmount() const { return _lerpedRunningAmount; }
    void SetCaptureInput(bool capture) { _captureInput = capture; }

    void Update() override;

protected:
    void Init() override {}

private:
    bool _captureInput = true;
    Vector2 _keyboardInput{0.0f};
    Vector2 _mouseInput{0.0f};
    float _runningAmount = 0.0f;
    float _lerpedRunningAmount = 0.0f;
};

}  // namespace tether
