#pragma once
// An event of a travel as a transition implementation places it: a world position, turned into
// a path time once the path exists.
#include "engine/math/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "game/roles/ISectionTransition.h"

namespace tether {

struct PositionEventDefinition {
    TETHER_VALUE_TYPE(PositionEventDefinition)
    Vector3 WorldPosition{0.0f};
    TransitionEventType Type = TransitionEventType::Undefined;
};

}  // namespace tether
