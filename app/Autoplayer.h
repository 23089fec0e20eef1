#pragma once
// Plays a level by itself the way a person does: it presses on the aim panel, drags until the
// centre of the view (where the gun fires) rests on what it chose, and lets go. It sees the
// level only through ray casts from the camera and acts only by feeding pointer events, so it
// never reaches past the input into the game's rules.
//
// Its play: the robot nearest the player first, tied by its trunk to the hazard that hurts it
// best from where it stands; while a rope pulls a robot, the next robot; a robot whose pull
// came to nothing is roped again. A shot that would tie a rope to nothing useful is not fired.
#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace tether {

class Camera;
class Collider;
class DamagableCharacter;
class LevelSection;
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
    // A finished rope on a robot, remembered while it may still be pulling. The gun keeps at
    // most this many ropes, so an older one is gone anyway.
    struct Tie {
        Ref<DamagableCharacter> robot;
        double at = -1.0;  // game time
    };
    static constexpr int kRememberedTies = 5;

    // What the next shot should hit, among what the camera sees in the active section; null
    // when nothing serves.
    Collider* ChooseTarget(const LevelSection& section);
    Collider* ChooseBone(const LevelSection& section) const;
    // The anchor that harms a robot at `robot` best among those in sight and in reach.
    Collider* ChooseAnchor(const LevelSection& section, const Vector3& robot) const;
    // Another robot's trunk, when nothing else is in reach for the half-tied rope.
    Collider* ChooseOtherRobot(const LevelSection& section) const;
    // How well tying a robot at `robot` to `collider` harms it: lower is better, negative when
    // it serves no purpose.
    static float AnchorScore(const Collider& collider, const Vector3& robot, const LevelSection& section);
    // Whether a hit on `collider` serves the shot being aimed.
    bool Serves(const Collider& collider, const LevelSection& section) const;
    bool BeingPulled(const DamagableCharacter& robot) const;
    static float ThreatDistance(const DamagableCharacter& robot);
    // Close enough to strike the player: roped by whatever bone is in sight, pulled or not.
    static bool Striking(const DamagableCharacter& robot);
    void Remember(DamagableCharacter* robot);
    // Presses at `at`, or first moves there and answers false.
    bool Press(Vector2 at);
    void Release();
    // Where the finger goes down for a drag onto `target`.
    static Vector2 PressPoint(const Camera& camera, const Collider& target);
    // Lets go of the aim and settles what the shot did.
    void Shoot(Collider* hit);

    bool _idle;
    Phase _phase = Phase::Resting;
    float _timer = 0.0f;          // unscaled seconds left in the current phase
    bool _halfTied = false;       // the last shot started a rope
    bool _tapHeld = false;        // a tap on the start screen is down
    bool _pressDue = false;       // the pointer was put where the next aim starts
    Ref<Collider> _target;
    Ref<Collider> _firstHit;      // what the half-tied rope holds
    Ref<Collider> _givenUp;       // the last target the aim could not settle on
    // An anchor seen only toward its edges will do: the rest went on long past its end with
    // nothing in clear sight, or the aim did not settle in time.
    bool _edgesWillDo = false;
    Ref<LevelSection> _section;   // the section the shots so far were made in
    Vector2 _pointer{-1.0f};      // where the pointer was last put
    std::array<Tie, kRememberedTies> _ties;
    int _nextTie = 0;
    int _presses = 0, _releases = 0;
};

}  // namespace tether
