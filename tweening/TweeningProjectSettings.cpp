#include "tweening/TweeningProjectSettings.h"

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/reflect/Serializer.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
Ref<TweeningProjectSettings>& Registered() {
    static Ref<TweeningProjectSettings> instance;
    return instance;
}
}  // namespace

const TweeningProjectSettings& TweeningProjectSettings::Get() {
    if (TweeningProjectSettings* s = Registered().Get()) return *s;
    if (!Application::ContentPath().empty()) {
        // Normally loaded by the boot already; a missing file is not an error, it means defaults.
        AssetDatabase& database = AssetDatabase::Main();
        if (std::filesystem::exists(database.Root() / kPath))
            if (TweeningProjectSettings* s = database.Load<TweeningProjectSettings>(kPath)) return *s;
    }
    static TweeningProjectSettings* defaults = new TweeningProjectSettings();  // lives for the run
    return *defaults;
}

void TweeningProjectSettings::SetInstance(TweeningProjectSettings* settings) { Registered() = settings; }

void TweeningProjectSettings::OnLoaded() {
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
    SetInstance(this);
}

TETHER_REGISTER(TweeningProjectSettings) {
    type.Field("updateCapacity", &TweeningProjectSettings::_updateCapacity)
        .Field("fixedCapacity", &TweeningProjectSettings::_fixedCapacity)
        .Field("lateCapacity", &TweeningProjectSettings::_lateCapacity)
        .Field("segmentedCapacity", &TweeningProjectSettings::_segmentedCapacity)
        .Field("segmentSize", &TweeningProjectSettings::_segmentSize);
}

}  // namespace tether
