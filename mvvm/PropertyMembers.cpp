#include "mvvm/PropertyMembers.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace tether {

// Authored as {"type": "IntProperty", "guid": "...", "name": "...", "saveState": true,
// "value": 3, "defaultValue": 0}. A sprite is an asset reference ("sprites/a.json"); a camera
// lives in a scene, so a model file leaves it null for game code to fill.
#define TETHER_REGISTER_PROPERTY_MEMBER(Name)                      \
    TETHER_REGISTER(Name) {                                        \
        type.Field("saveState", &Name::_saveState)                 \
            .Field("value", &Name::_value)                         \
            .Field("defaultValue", &Name::_defaultValue);          \
    }

TETHER_REGISTER_NAMED(DataModelProperty<void>, "DataModelProperty") {}

TETHER_REGISTER_PROPERTY_MEMBER(BoolProperty)
TETHER_REGISTER_PROPERTY_MEMBER(IntProperty)
TETHER_REGISTER_PROPERTY_MEMBER(LongProperty)
TETHER_REGISTER_PROPERTY_MEMBER(FloatProperty)
TETHER_REGISTER_PROPERTY_MEMBER(DoubleProperty)
TETHER_REGISTER_PROPERTY_MEMBER(StringProperty)
TETHER_REGISTER_PROPERTY_MEMBER(AnimationCurveProperty)
TETHER_REGISTER_PROPERTY_MEMBER(SpriteProperty)
TETHER_REGISTER_PROPERTY_MEMBER(CameraProperty)
TETHER_REGISTER_PROPERTY_MEMBER(ComponentProperty)
TETHER_REGISTER_PROPERTY_MEMBER(ObjectProperty)

}  // namespace tether
