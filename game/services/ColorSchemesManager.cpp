#include "game/services/ColorSchemesManager.h"

#include <string>
#include <vector>

#include "debug/DebugPanelButtonAttribute.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(ColorSchemesManager) {
    type.Field("scheme", &ColorSchemesManager::_scheme);
    type.StaticMethod("LoadSchemeValues", &ColorSchemesManager::LoadSchemeValues,
                      {DebugPanelButtonAttribute("LEVEL", std::vector<std::string>{"Color schemes"}, "Load values").ToTag()});
}

namespace {
InstanceList<ColorSchemesManager>& Registry() {
    static InstanceList<ColorSchemesManager> enabled;
    return enabled;
}
}  // namespace

ColorSchemesManager::~ColorSchemesManager() { Registry().Remove(this); }

void ColorSchemesManager::OnEnable() {
    Registry().Add(this);
    if (ColorScheme* scheme = _scheme.Get()) scheme->ApplyScheme();
}

void ColorSchemesManager::OnDisable() { Registry().Remove(this); }

void ColorSchemesManager::LoadSchemeValues() {
    for (const ColorSchemesManager* manager : Registry().All()) {
        ColorScheme* scheme = manager->_scheme.Get();
        if (!scheme) continue;
        if (scheme->GetPath().empty()) {
            scheme->LoadSchemeValues();
            Log::Info("Color schemes: " + scheme->GetName() + " took its materials' values; it has no file to write");
            continue;
        }
        std::string error;
        if (ColorScheme::RewriteWithCurrentValues(AssetDatabase::Main(), scheme->GetPath(), error))
            Log::Info("Color schemes: wrote " + AssetDatabase::Main().DisplayName(scheme->GetPath()) +
                      " from the current values of its materials");
        else
            Log::Error("Color schemes: " + error);
    }
}

}  // namespace tether
