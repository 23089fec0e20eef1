/*
 * Applies a colour scheme to the shared materials and, from the debug panel, writes the materials'
 * current values back into scheme files. Applying and writing back both ask ChosenScheme, so a
 * press of the panel's button updates the scheme the bound name picks at that moment. Enabled
 * managers sit in one list private to this file, which OnEnable joins and OnDisable and the
 * destructor leave.
 */
#include "game/services/ColorSchemesManager.h"

#include <string>
#include <vector>

#include "debug/DebugPanelButtonAttribute.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(NamedColorScheme) {
    type.Field("name", &NamedColorScheme::name);
    type.Field("scheme", &NamedColorScheme::scheme);
}

TETHER_REGISTER(ColorSchemesManager) {
    type.Field("scheme", &ColorSchemesManager::_scheme);
    type.Field("alternatives", &ColorSchemesManager::_alternatives);
    type.Field("schemeName", &ColorSchemesManager::_schemeName);
    type.StaticMethod("LoadSchemeValues", &ColorSchemesManager::LoadSchemeValues,
                      {DebugPanelButtonAttribute("LEVEL", std::vector<std::string>{"Color schemes"}, "Load values").ToTag()});
}

namespace {
// A function-local static is built on first use, so the list exists whatever the start-up order of
// other statics.
InstanceList<ColorSchemesManager>& Registry() {
    static InstanceList<ColorSchemesManager> enabled;
    return enabled;
}
}  // namespace

// A manager destroyed while still listed would leave a dangling pointer for LoadSchemeValues to
// follow.
ColorSchemesManager::~ColorSchemesManager() { Registry().Remove(this); }

void ColorSchemesManager::OnEnable() {
    Registry().Add(this);
    // Without a bound string there is no change event to hear, and the Apply below uses the
    // authored scheme.
    if (_schemeName.TypedMember())
        _nameChanged = _schemeName.ValueChanged().SubscribeScoped([this](const std::string&, const std::string&) { Apply(); });
    Apply();
}

void ColorSchemesManager::OnDisable() {
    Registry().Remove(this);
    _nameChanged.Reset();
}

ColorScheme* ColorSchemesManager::ChosenScheme() const {
    // The first entry with the name wins, even when its scheme is unset: the result is then null,
    // not the authored scheme, and Apply changes nothing.
    if (_schemeName.TypedMember())
        for (const NamedColorScheme& alternative : _alternatives)
            if (alternative.name == _schemeName.Value()) return alternative.scheme.Get();
    return _scheme.Get();
}

void ColorSchemesManager::Apply() const {
    if (ColorScheme* scheme = ChosenScheme()) scheme->ApplyScheme();
}

void ColorSchemesManager::LoadSchemeValues() {
    for (const ColorSchemesManager* manager : Registry().All()) {
        ColorScheme* scheme = manager->ChosenScheme();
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
