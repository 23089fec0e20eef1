#pragma once
// When the autosaver asks for a save.
#include "core/Optional.h"
#include "engine/reflect/Serializer.h"

namespace tether {

// An Optional<T> in JSON: {"enabled": true, "value": ...}; either key may be left out.
template <typename T>
struct Serializer<Optional<T>> {
    static void Read(const nlohmann::json& in, Optional<T>& v, SerializeContext& ctx) {
        if (!in.is_object()) {
            ctx.ExpectedError("an object {\"enabled\", \"value\"}", in);
            return;
        }
        if (auto it = in.find("enabled"); it != in.end()) Serializer<bool>::Read(*it, v.enabled, ctx);
        if (auto it = in.find("value"); it != in.end()) Serializer<T>::Read(*it, v.value, ctx);
    }
    static void Write(nlohmann::json& out, const Optional<T>& v, SerializeContext& ctx) {
        out = nlohmann::json::object();
        out["enabled"] = v.enabled;
        Serializer<T>::Write(out["value"], v.value, ctx);
    }
};

struct AutosavingSettings {
    TETHER_VALUE_TYPE(AutosavingSettings)

    // Seconds of game time between saves; off = no interval saves.
    Optional<float> autosaveInterval{120.0f, true};
    bool onApplicationQuit = true;
    bool onApplicationLooseFocus = false;
    bool onApplicationPause = false;
};

}  // namespace tether
