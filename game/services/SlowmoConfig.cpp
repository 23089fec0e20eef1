/*
 * Registers the effect's authored fields; duration is limited to positive values because
 * Slowmo::Start plays nothing otherwise.
 */
#include "game/services/SlowmoConfig.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(SlowmoConfig) {
    type.Field("duration", &SlowmoConfig::duration, FieldLimits::Positive());
    type.Field("timescaleOverDuration", &SlowmoConfig::timescaleOverDuration);
}

}  // namespace tether
