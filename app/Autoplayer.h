#pragma once
// Plays a level by itself the way a person does: it presses on the aim panel, drags until the
// centre of the view (where the gun fires) rests on what it chose, and lets go. It sees the
// level only through ray casts from the camera and acts only by feeding pointer events, so it
// never reaches past the input into the game's rules.
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace tether {

class Collider;
class Scene;

class Autoplayer {
public:
    // An idle player never presses at all.
    explicit Autoplayer(bool idle) : _idle(idle) {}

    // Feeds this frame's pointer events; call between pumping the platform's events and the tick.
    void Step(Scene* level);

    // Presses and releases fed so far, taps on a start screen included.
    int Presses() const { return _presses; }
    int Releases() const { return _releases; }

private:
    enum class Phase { Resting, Aiming };
    // What the next shot should hit, among the colliders the camera sees; null when nothing.
    Collider* ChooseTarget(Scene& level) const;
    // Whether a hit on `collider` serves the next shot: a live robot's bone for a rope's first
    // end, a hazard or another robot for its second, or a far fixed anchor when neither is seen.
    bool Fits(const Collider& collider) const;
    bool IsFarAnchor(const Collider& collider) const;
    // Presses at `at`, or first moves there and answers false.
    bool Press(Vector2 at);
    void Release();

    bool _idle;
    Phase _phase = Phase::Resting;
    float _timer = 0.0f;          // game time left in the current phase
    bool _halfTied = false;       // the last release started a rope
    bool _tapHeld = false;        // a tap on the start screen is down
    bool _farAnchor = false;      // this second shot settles for a far fixed anchor
    Ref<Collider> _target;
    Ref<Collider> _firstHit;      // what the half-tied rope holds
    Vector2 _pointer{-1.0f};      // where the pointer was last put
    int _presses = 0, _releases = 0;
};

}  // namespace tether
