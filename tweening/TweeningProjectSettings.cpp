#include "tweening/TweeningProjectSettings.h"

#include <string>

#include "engine/reflect/Serializer.h"
#include "tweening/TweeningUtil.h"

namespace tether {

const TweeningProjectSettings& TweeningProjectSettings::GetOrDefaults() {
    if (const TweeningProjectSettings* s = Get()) return *s;
    static const TweeningProjectSettings* defaults = new TweeningProjectSettings();  // lives for the run
    return *defaults;
}

void TweeningProjectSettings::OnLoad() {
    // Negative capacities would make engines that can never hold a tween.
    auto check = [this](int& field, const char* name) {
        if (field >= 0) return;
        TweeningUtil::Log(GetPath() + ": " + name + " must not be negative; using 0", LogLevel::Error);
        field = 0;
    };
    check(_updateCapacity, "updateCapacity");
    check(_fixedCapacity, "fixedCapacity");
    check(_lateCapacity, "lateCapacity");
    check(_segmentedCapacity, "segmentedCapacity");
    check(_segmentSize, "segmentSize");
}

TETHER_REGISTER(TweeningProjectSettings) {
    type.Field("updateCapacity", &TweeningProjectSettings::_updateCapacity)
        .Field("fixedCapacity", &TweeningProjectSettings::_fixedCapacity)
        .Field("lateCapacity", &TweeningProjectSettings::_lateCapacity)
        .Field("segmentedCapacity", &TweeningProjectSettings::_segmentedCapacity)
        .Field("segmentSize", &TweeningProjectSettings::_segmentSize);
}

}  // namespace tether
