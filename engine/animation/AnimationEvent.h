#pragma once
// A moment of a clip that calls a named operation on the components of the animated object
// (an attack's hit, a foot touching the ground).
#include <string>

#include "engine/reflect/TypeInfo.h"

namespace tether {

struct AnimationEvent {
    TETHER_VALUE_TYPE(AnimationEvent)

    float time = 0.0f;         // seconds from the start of the clip
    std::string function;      // name of the operation to call
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;

    // AnimationHash(function); kept up to date by the clip that holds the event.
    int functionHash = 0;
};

}  // namespace tether
