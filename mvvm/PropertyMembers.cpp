#include "mvvm/PropertyMembers.h"

namespace tether {

TETHER_REGISTER_NAMED(DataModelProperty<void>, "DataModelProperty") {}

TETHER_REGISTER(BoolProperty) {}
TETHER_REGISTER(IntProperty) {}
TETHER_REGISTER(LongProperty) {}
TETHER_REGISTER(FloatProperty) {}
TETHER_REGISTER(DoubleProperty) {}
TETHER_REGISTER(StringProperty) {}
TETHER_REGISTER(AnimationCurveProperty) {}
TETHER_REGISTER(ComponentProperty) {}
TETHER_REGISTER(ObjectProperty) {}

}  // namespace tether
