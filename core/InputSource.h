#pragma once
// What the input facade reads: the state of the primary pointer (the first touch or the left
// mouse button) and of the keyboard in the current frame. The platform's pointer and keyboard
// provide one; tests feed their own.
#include <cstdint>

#include "engine/math/Math.h"

namespace tether {

class InputSource {
public:
    // A keyboard key, as the platform's keyboard numbers it.
    using Key = std::int32_t;

    virtual ~InputSource() = default;

    // Pixels, origin at the bottom left of the screen.
    virtual Vector2 PointerScreenPosition() const = 0;
    // The pointer went down this frame / is held / went up this frame.
    virtual bool PointerDown() const = 0;
    virtual bool PointerHeld() const = 0;
    virtual bool PointerUp() const = 0;

    virtual bool KeyDown(Key key) const = 0;
    virtual bool KeyHeld(Key key) const = 0;
    virtual bool KeyUp(Key key) const = 0;
};

}  // namespace tether
