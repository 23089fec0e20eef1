#pragma once
// An authored value with an on/off switch. Unlike std::optional the value is kept while the
// switch is off, so turning it back on restores what the author wrote.
#include <utility>

#include "engine/reflect/Serializer.h"

namespace tether {

template <typename T>
struct Optional {
    bool enabled = false;
    T value{};

    Optional() = default;
    Optional(T v) : enabled(true), value(std::move(v)) {}
    Optional(T v, bool on) : enabled(on), value(std::move(v)) {}

    // Calls action(value) only when enabled.
    template <typename F>
    void IfEnabled(F&& action) const {
        if (enabled) std::forward<F>(action)(value);
    }

    // The value, whether or not enabled.
    operator const T&() const { return value; }
    explicit operator bool() const { return enabled; }
};

// Authored as {"enabled": bool, "value": ...}; either may be left out.
template <typename T>
struct Serializer<Optional<T>> {
    static void Read(const nlohmann::json& in, Optional<T>& v, SerializeContext& ctx) {
        if (!JsonIsObject(in)) {
            ctx.ExpectedError("an object with \"enabled\" and \"value\"", in);
            return;
        }
        if (const nlohmann::json* enabled = JsonFind(in, "enabled")) {
            SerializeContext::Scope scope(ctx, "enabled");
            Serializer<bool>::Read(*enabled, v.enabled, ctx);
        }
        if (const nlohmann::json* value = JsonFind(in, "value")) {
            SerializeContext::Scope scope(ctx, "value");
            Serializer<T>::Read(*value, v.value, ctx);
        }
    }
    static void Write(nlohmann::json& out, const Optional<T>& v, SerializeContext& ctx) {
        JsonSetObject(out);
        Serializer<bool>::Write(JsonMember(out, "enabled"), v.enabled, ctx);
        Serializer<T>::Write(JsonMember(out, "value"), v.value, ctx);
    }
};

}  // namespace tether
