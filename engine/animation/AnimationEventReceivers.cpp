/*
 * Keeps one process-wide list of handlers keyed by component type and name hash. Add fills it or
 * replaces an entry, and Dispatch looks up one handler per component by the hash stored in the
 * event, so that hash must match the function name.
 */
#include "engine/animation/AnimationEventReceivers.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace tether {

namespace {
struct Binding {
    const TypeInfo* type;
    int hash;
    AnimationEventReceivers::Handler handler;
};
std::vector<Binding>& Bindings() {
    // Built on first use, so registration works whatever order the static initialisers run in.
    static std::vector<Binding> bindings;  // filled from static initialisers
    return bindings;
}
const Binding* FindBinding(const TypeInfo& type, int hash) {
    // The whole list is searched for the type before its base, so a derived type's binding hides
    // one of the same name further up.
    for (const TypeInfo* t = &type; t; t = t->Base())
        for (const auto& b : Bindings())
            if (b.type == t && b.hash == hash) return &b;
    return nullptr;
}
}  // namespace

void AnimationEventReceivers::Add(const TypeInfo& type, std::string_view function, Handler handler) {
    const int hash = AnimationHash(function);
    for (auto& b : Bindings())
        if (b.type == &type && b.hash == hash) {
            b.handler = std::move(handler);
            return;
        }
    Bindings().push_back(Binding{&type, hash, std::move(handler)});
}

int AnimationEventReceivers::Dispatch(GameObject& object, const AnimationEvent& event) {
    int calls = 0;
    // By index: a handler may add components to the object.
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.IsDestroying()) continue;
        if (const Binding* b = FindBinding(c.GetType(), event.functionHash)) {
            b->handler(c, event);
            ++calls;
        }
    }
    return calls;
}

}  // namespace tether
