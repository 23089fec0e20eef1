#pragma once
// The operations that clip events may call by name, per component type.
//
// A component type makes an operation callable from clips in its TETHER_REGISTER block:
//
//     TETHER_REGISTER(AnimationEventsReceiver) {
//         AnimationEventReceivers::Bind(type, "OnAttack", &AnimationEventsReceiver::OnAttack);
//     }
//
// When a clip passes an event, every component of the animated object whose type (or nearest
// base) binds the event's name is called, in component order.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimationHash.h"
#include "engine/core/Component.h"

namespace tether {

class GameObject;

class AnimationEventReceivers {
public:
    using Handler = std::function<void(Component&, const AnimationEvent&)>;

    // Operations without arguments, or taking the event or one of its parameters.
    template <typename T, typename C>
    static void Bind(TypeBuilder<T>& type, std::string_view function, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>);
        Add(type.Info(), function, [method](Component& c, const AnimationEvent&) { (Self<T>(c).*method)(); });
    }
    template <typename T, typename C>
    static void Bind(TypeBuilder<T>& type, std::string_view function, void (C::*method)(const AnimationEvent&)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>);
        Add(type.Info(), function, [method](Component& c, const AnimationEvent& e) { (Self<T>(c).*method)(e); });
    }
    template <typename T, typename C>
    static void Bind(TypeBuilder<T>& type, std::string_view function, void (C::*method)(float)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>);
        Add(type.Info(), function,
            [method](Component& c, const AnimationEvent& e) { (Self<T>(c).*method)(e.floatParameter); });
    }
    template <typename T, typename C>
    static void Bind(TypeBuilder<T>& type, std::string_view function, void (C::*method)(int)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>);
        Add(type.Info(), function,
            [method](Component& c, const AnimationEvent& e) { (Self<T>(c).*method)(e.intParameter); });
    }
    template <typename T, typename C>
    static void Bind(TypeBuilder<T>& type, std::string_view function, void (C::*method)(const std::string&)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>);
        Add(type.Info(), function,
            [method](Component& c, const AnimationEvent& e) { (Self<T>(c).*method)(e.stringParameter); });
    }

    // Binds any callable for a registered component type (tests, types registered elsewhere).
    static void Add(const TypeInfo& type, std::string_view function, Handler handler);

    // Calls the operation named by `event` on every component of `object` that binds it.
    // Returns the number of calls.
    static int Dispatch(GameObject& object, const AnimationEvent& event);

private:
    template <typename T>
    static T& Self(Component& c) {
        return static_cast<T&>(c);
    }
};

}  // namespace tether
