#pragma once
// Components and their moments.
//
// The engine calls a component at fixed moments, in this order over its life: Awake (when its
// object is first active in the hierarchy), OnEnable (whenever it becomes enabled and active),
// Start (before its first Update), then every frame Update and LateUpdate, every physics step
// FixedUpdate, and finally OnDisable and OnDestroy. Within one moment components run by their
// type's execution order (lower first, default 0), then by creation. The loop only calls the
// components whose type overrides a moment: a type that does not override Update costs nothing
// per frame.
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace tether {

class GameObject;
class Transform;
class Collision;
class Collider;
struct RoutineState;
class Routine;
class RoutineHandle;

enum class Moment : std::uint32_t {
    Awake = 1u << 0,
    OnEnable = 1u << 1,
    Start = 1u << 2,
    Update = 1u << 3,
    LateUpdate = 1u << 4,
    FixedUpdate = 1u << 5,
    OnDisable = 1u << 6,
    OnDestroy = 1u << 7,
    Collision = 1u << 8,      // any of the three collision moments
    Trigger = 1u << 9,        // either trigger moment
    JointBreak = 1u << 10,
    ApplicationPause = 1u << 11,
    ApplicationFocus = 1u << 12,
    ApplicationQuit = 1u << 13,
};
constexpr std::uint32_t operator|(Moment a, Moment b) { return std::uint32_t(a) | std::uint32_t(b); }
constexpr bool HasMoment(std::uint32_t mask, Moment m) { return (mask & std::uint32_t(m)) != 0; }

class Component : public Object {
    TETHER_TYPE(Component, Object)

public:
    Component() = default;
    ~Component() override;

    // Whether the component sits on an object; every component the engine hands out does.
    bool IsAttached() const { return _gameObject != nullptr; }
    GameObject& GetGameObject() const {
        TETHER_ASSERT(_gameObject, "GetGameObject on a component that is not attached");
        return *_gameObject;
    }
    Transform& GetTransform() const;

    // A disabled component gets no per-frame moments; its object and routines keep running.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _started; }

    // Starts a frame routine hosted on this component: it runs at once up to its first wait and
    // stops when the component is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    // Stops every routine hosted on this component.
    void StopAllRoutines();

    // Component moments; override the ones the type needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Hooks fired by later layers: physics contacts and joints, application state.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnJointBreak(float /*breakForce*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    std::uint64_t _sequence = 0;  // creation order, the tie-break within an execution order
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not
    bool _started = false;
    bool _startQueued = false;
};

// The moments type T overrides, found at compile time.
template <typename T>
std::uint32_t ComponentMoments() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint32_t m = 0;
#define TETHER_MOMENT(fn, bit, ...) \
    if (!std::is_same_v<decltype(&T::fn), void (Component::*)(__VA_ARGS__)>) m |= std::uint32_t(Moment::bit);
    TETHER_MOMENT(Awake, Awake)
    TETHER_MOMENT(OnEnable, OnEnable)
    TETHER_MOMENT(Start, Start)
    TETHER_MOMENT(Update, Update)
    TETHER_MOMENT(LateUpdate, LateUpdate)
    TETHER_MOMENT(FixedUpdate, FixedUpdate)
    TETHER_MOMENT(OnDisable, OnDisable)
    TETHER_MOMENT(OnDestroy, OnDestroy)
    TETHER_MOMENT(OnCollisionEnter, Collision, const Collision&)
    TETHER_MOMENT(OnCollisionStay, Collision, const Collision&)
    TETHER_MOMENT(OnCollisionExit, Collision, const Collision&)
    TETHER_MOMENT(OnTriggerEnter, Trigger, Collider&)
    TETHER_MOMENT(OnTriggerExit, Trigger, Collider&)
    TETHER_MOMENT(OnJointBreak, JointBreak, float)
    TETHER_MOMENT(OnApplicationPause, ApplicationPause, bool)
    TETHER_MOMENT(OnApplicationFocus, ApplicationFocus, bool)
    TETHER_MOMENT(OnApplicationQuit, ApplicationQuit)
#undef TETHER_MOMENT
    return m;
}

}  // namespace tether
