#pragma once
// Desktop walking: moves the character controller of the same object by the keyboard input,
// faster while running, and lets it fall while it is off the ground.
#include "game/characters/CharacterModule.h"

namespace tether {

class CharacterController;
class PlayerInput;

class PlayerMovement final : public CharacterModule {
    TETHER_TYPE(PlayerMovement, CharacterModule)

public:
    bool IsGrounded() const;

    void FixedUpdate() override;

protected:
    // Throws std::logic_error when the object has no character controller.
    void Init() override;

private:
    float _movementSpeed = 4.0f;
    float _runSpeed = 10.0f;
    Ref<PlayerInput> _input;
    Ref<CharacterController> _controller;
};

}  // namespace tether
