#pragma once
// Class-wide state that lives as long as one Engine.
//
// A class-wide registry (a cache, a class-wide callback list, the render settings) keeps its
// storage where it is and enrols, once, the function that empties it, at namespace scope in its
// .cpp:
//
//     TETHER_ENGINE_RESET(ParticleTextFonts) { FontCache().clear(); }
//
// Private class-wide members are reached the same way: the class befriends its reset,
//
//     class Gun : public Component { ... friend struct ClassWideReset<Gun>; };   // Gun.h
//     TETHER_ENGINE_RESET_CLASS(Gun) { Gun::sShootedList.Clear(); }              // Gun.cpp
//
// The lists of enabled components are InstanceList<T>, which enrols its own reset.
//
// Engine's destructor runs every enrolled reset once its last object is gone, so the next
// Engine made in the process starts from nothing. A reset empties its own state and calls no
// other subsystem; it may keep a container's capacity, so a reused scratch buffer stays free of
// allocations in the next engine's steady frames. docs/engine.md lists every class-wide
// instance and its lifetime.
#include <functional>

namespace tether {

class EngineLifetime {
public:
    using Reset = std::function<void()>;

    // Enrols a reset for the rest of the process; answers true so a static initialiser can call
    // it (TETHER_ENGINE_RESET). Whatever the reset touches must live as long as the process.
    static bool Enrol(Reset reset);
    // Runs every enrolled reset, the latest enrolled first; one enrolled meanwhile waits for the
    // next engine's end. Engine's destructor calls it.
    static void EndOfEngine();
};

// Specialised by TETHER_ENGINE_RESET_CLASS(Class) in the class's .cpp.
template <typename Class>
struct ClassWideReset;

}  // namespace tether

#define TETHER_ENGINE_RESET(Name)                                                              \
    static void TetherEngineReset_##Name();                                                    \
    [[maybe_unused]] static const bool tetherEngineResetEnrolled_##Name =                      \
        ::tether::EngineLifetime::Enrol(&TetherEngineReset_##Name);                            \
    static void TetherEngineReset_##Name()

// Inside namespace tether, for a class of it (a plain name, not a nested one).
#define TETHER_ENGINE_RESET_CLASS(Class)                                                       \
    template <>                                                                                \
    struct ClassWideReset<Class> {                                                             \
        static void Run();                                                                     \
    };                                                                                         \
    [[maybe_unused]] static const bool tetherEngineResetEnrolled_##Class =                     \
        ::tether::EngineLifetime::Enrol(&ClassWideReset<Class>::Run);                          \
    void ClassWideReset<Class>::Run()
