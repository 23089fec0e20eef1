/*
 * Supplies the engine capacities from the registered settings asset or from defaults, and keeps
 * them in range. Limits apply in two places: the registered fields carry them for loading, and
 * CheckedCapacity applies them to values set in code.
 */
#include "tweening/TweeningProjectSettings.h"

#include <string>

#include "engine/reflect/Serializer.h"
#include "tweening/TweeningUtil.h"

namespace tether {

// The instance is looked up on each call, so an asset registered later replaces the defaults for
// later callers.
const TweeningProjectSettings& TweeningProjectSettings::GetOrDefaults() {
    if (const TweeningProjectSettings* s = Get()) return *s;
    static const TweeningProjectSettings* defaults = new TweeningProjectSettings();  // lives for the run
    return *defaults;
}

// With a limit of 100000, a capacity of 100001 logs an error and gives 100000, while -5 becomes 0
// without a log line.
int TweeningProjectSettings::CheckedCapacity(int capacity, int limit, UpdateType engine) {
    if (capacity > limit) {
        TweeningUtil::Log(std::string("Tweening engine \"") + UpdateTypeName(engine) + "\": capacity " +
                              std::to_string(capacity) + " is above the limit of " + std::to_string(limit) +
                              "; using the limit",
                          LogLevel::Error);
        return limit;
    }
    return capacity < 0 ? 0 : capacity;
}

TETHER_REGISTER(TweeningProjectSettings) {
    constexpr FieldLimits capacity = FieldLimits::Count(TweeningProjectSettings::kMaxCapacity);
    type.Field("updateCapacity", &TweeningProjectSettings::_updateCapacity, capacity)
        .Field("fixedCapacity", &TweeningProjectSettings::_fixedCapacity, capacity)
        .Field("lateCapacity", &TweeningProjectSettings::_lateCapacity, capacity)
        .Field("segmentedCapacity", &TweeningProjectSettings::_segmentedCapacity,
               FieldLimits::Count(TweeningProjectSettings::kMaxSegments))
        .Field("segmentSize", &TweeningProjectSettings::_segmentSize,
               FieldLimits::Count(TweeningProjectSettings::kMaxSegmentSize));
}

}  // namespace tether
