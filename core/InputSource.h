#pragma once
// What the input facade reads: the state of the primary pointer (the first touch or the left
// mouse button) and of the keyboard in the current frame. The platform's pointer and keyboard
// provide one; tests feed their own.
#include <cstdint>

#include "engine/math/Math.h"

namespace tether {

// A keyboard key, as the platform's keyboard numbers it.
using KeyCode = std::int32_t;

class InputSource {
public:
    virtual ~InputSource() = default;

    // Pixels, origin at the bottom left of the screen.
    virtual Vector2 PointerScreenPosition() const = 0;
    // The pointer went down this frame / is held / went up this frame.
    virtual bool PointerDown() const = 0;
    virtual bool PointerHeld() const = 0;
    virtual bool PointerUp() const = 0;

    virtual bool KeyDown(KeyCode key) const = 0;
    virtual bool KeyHeld(KeyCode key) const = 0;
    virtual bool KeyUp(KeyCode key) const = 0;
};

}  // namespace tether
