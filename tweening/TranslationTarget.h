#pragma once
#include <cstdint>

namespace tether {

// What a position or rotation module moves: the transform itself, or a rigid body through its
// kinematic moves (so the physics step carries the body and what it pushes).
enum class TranslationTarget : std::int32_t { Transform = 0, Rigidbody = 1 };

}  // namespace tether
