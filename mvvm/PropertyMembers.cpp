#include "mvvm/PropertyMembers.h"

#include "engine/reflect/Serializer.h"

namespace tether {

// Authored as {"type": "IntProperty", "guid": "...", "name": "...", "saveState": true,
// "value": 3, "defaultValue": 0}.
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
TETHER_REGISTER_PROPERTY_MEMBER(ComponentProperty)
TETHER_REGISTER_PROPERTY_MEMBER(ObjectProperty)

}  // namespace tether
