/*
 * Deep-copies authored tweens so that copies share no module, and picks out those enabled in
 * sequence.
 */
#include "tweening/InlineTween.h"

#include "engine/reflect/Serializer.h"

namespace tether {

InlineTween::InlineTween(const InlineTween& other) : _enabledInSequence(true), _baseData(other._baseData) {
    _tweenModules.reserve(other._tweenModules.size());
    for (const auto& m : other._tweenModules)
        if (m) _tweenModules.emplace_back(m->Copy().release());  // a plain copy, owned here
}

InlineTween& InlineTween::operator=(const InlineTween& other) {
    // The temporary is moved in, so a throwing module copy leaves this object unchanged; assigning
    // from a disabled tween still enables this one.
    if (this != &other) *this = InlineTween(other);
    return *this;
}

// The pointers refer into `tweens` and dangle once it is reallocated or destroyed.
std::vector<const InlineTween*> InlineTween::GetEnabled(const std::vector<InlineTween>& tweens) {
    std::vector<const InlineTween*> enabled;
    for (const InlineTween& t : tweens)
        if (t._enabledInSequence) enabled.push_back(&t);
    return enabled;
}

TETHER_REGISTER(InlineTween) {
    type.Field("_enabledInSequence", &InlineTween::_enabledInSequence)
        .Field("_baseData", &InlineTween::_baseData)
        .Field("_tweenModules", &InlineTween::_tweenModules);
}

}  // namespace tether
