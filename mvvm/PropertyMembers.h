#pragma once
// The concrete property members a model can hold. Plain values are saved when the member's
// save flag is set; references to engine objects never are.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "mvvm/DataModelProperty.h"

namespace tether {

class Camera;
class Sprite;

#define TETHER_PROPERTY_MEMBER(Name, ValueT)              \
    class Name final : public DataModelProperty<ValueT> { \
        TETHER_TYPE(Name, DataModelProperty<ValueT>)      \
        TETHER_MEMBER_CLONE(Name)                         \
    };

TETHER_PROPERTY_MEMBER(BoolProperty, bool)
TETHER_PROPERTY_MEMBER(IntProperty, std::int32_t)
TETHER_PROPERTY_MEMBER(LongProperty, std::int64_t)
TETHER_PROPERTY_MEMBER(FloatProperty, float)
TETHER_PROPERTY_MEMBER(DoubleProperty, double)
TETHER_PROPERTY_MEMBER(StringProperty, std::string)
TETHER_PROPERTY_MEMBER(AnimationCurveProperty, AnimationCurve)
TETHER_PROPERTY_MEMBER(SpriteProperty, Ref<Sprite>)
TETHER_PROPERTY_MEMBER(CameraProperty, Ref<Camera>)
TETHER_PROPERTY_MEMBER(ComponentProperty, Ref<Component>)
TETHER_PROPERTY_MEMBER(ObjectProperty, Ref<Object>)

}  // namespace tether
