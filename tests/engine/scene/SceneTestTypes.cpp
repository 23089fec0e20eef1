/*
 * Names the fields that fixture files may set; partnerAtAwake is left out because Awake computes
 * it.
 */
#include "tests/engine/scene/SceneTestTypes.h"

#include "engine/reflect/Serializer.h"

namespace tether::test {

TETHER_REGISTER(Marker) {
    type.Field("mass", &Marker::mass);
    type.Field("partner", &Marker::partner);
    type.Field("other", &Marker::other);
}
TETHER_REGISTER(BootSettings) { type.Field("level", &BootSettings::level); }

}  // namespace tether::test
