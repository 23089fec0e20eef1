#pragma once
// The class-wide registry of the four tween engines, one per UpdateType.
//
// A start-up hook creates them before the first scene loads, as components of the persistent
// "tween_engine" object; game code never creates engines, it names an UpdateType when it
// pushes a tween.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tweening/ITweenEngine.h"

namespace tether {

namespace tween_engines_detail {
struct Entry {
    ITweenEngine* engine = nullptr;
    ObjectId host;  // the engine component, so a destroyed engine reads as missing
};
}  // namespace tween_engines_detail

class TweenEngines {
public:
    static constexpr const char* kHostName = "tween_engine";

    // Creates the registry, the persistent host object and the four engines with the
    // capacities of the "Tweening" settings. Calling it again starts over with new engines.
    static void InitRuntimeEngines();

    // Attaches an engine of type T to `parent`, initialises it and registers it. A second
    // engine for the same UpdateType is an error.
    template <typename T>
    static T& CreateEngine(GameObject& parent, int maxCapacity) {
        T& engine = parent.AddComponent<T>();
        if (HasEngine(engine.updateType())) {
            DestroyImmediate(&engine);
            ThrowDuplicate(T::StaticType().Name());
        }
        engine.Init(maxCapacity);
        Register(engine, engine);
        return engine;
    }

    // The engine registered for `type`; an unregistered type is an error.
    static ITweenEngine& GetEngine(UpdateType type) {
        const auto index = static_cast<std::size_t>(type);
        if (index >= _engines.size() || !_engines[index].engine || !Object::IsAlive(_engines[index].host))
            ThrowMissing(type);
        return *_engines[index].engine;
    }
    static bool HasEngine(UpdateType type);
    // Every registered engine, in registry (UpdateType) order.
    static std::vector<ITweenEngine*> EnumerateEngines();
    static void StopAllTweens(bool invokeCallbacks);

private:
    using Entry = tween_engines_detail::Entry;
    static void Register(ITweenEngine& engine, Component& component);
    [[noreturn]] static void ThrowMissing(UpdateType type);
    [[noreturn]] static void ThrowDuplicate(const std::string& engineType);

    static inline std::array<Entry, 4> _engines{};
};

}  // namespace tether
