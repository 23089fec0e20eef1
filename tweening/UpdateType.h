#pragma once
#include <cstdint>

namespace tether {

// The moment of the frame at which a tween is stepped; one engine serves each.
enum class UpdateType : std::int32_t {
    Update = 0,       // every frame, frame time
    FixedUpdate = 1,  // every physics step, step length
    LateUpdate = 2,   // every frame after all frame updates, frame time
    Segmented = 3,    // every frame, one segment of the engine's tweens per frame
};

inline constexpr int kUpdateTypeCount = 4;

// "Update", "FixedUpdate", "LateUpdate" or "Segmented".
const char* UpdateTypeName(UpdateType type);

}  // namespace tether
