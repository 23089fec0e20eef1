/*
 * Moves the character controller in fixed steps from the keys and running amount that PlayerInput
 * holds. Init looks up both partners: a missing controller throws there, while a missing input
 * module only leaves FixedUpdate idle.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Serializer.h"
#include "game/player/PlayerInput.h"

namespace tether {

TETHER_REGISTER(PlayerMovement) {
    type.Field("movementSpeed", &PlayerMovement::_movementSpeed);
    type.Field("runSpeed", &PlayerMovement::_runSpeed);
}

void PlayerMovement::Init() {
    _input = Owner()->Modules().Get<PlayerInput>();
    _controller = GetGameObject().GetComponent<CharacterController>();
    if (!_controller) throw std::logic_error("PlayerMovement needs a CharacterController on its object");
}

bool PlayerMovement::IsGrounded() const {
    const CharacterController* controller = _controller.Get();
    return controller && controller->IsGrounded();
}

void PlayerMovement::FixedUpdate() {
    CharacterController* controller = _controller.Get();
    const PlayerInput* input = _input.Get();
    if (!controller || !input) return;
    const float d = Time::DeltaTime();
    const float running = std::clamp(input->LerpedRunningAmount(), 0.0f, 1.0f);
    // Blends from walking to running speed, so an eased amount of 0.5 gives the speed midway
    // between the two.
    const float speed = _movementSpeed + (_runSpeed - _movementSpeed) * running;
    const Vector2 keys = input->KeyboardInput();
    const Transform& t = GetTransform();
    controller->Move(t.Right() * (speed * keys.x * d) + t.Forward() * (speed * keys.y * d));
    // Gravity is used directly as a velocity: no fall speed is kept between steps, so the drop
    // does not accelerate.
    if (!controller->IsGrounded()) controller->Move(Physics::GetGravity() * d);
}

}  // namespace tether
