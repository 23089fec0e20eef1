#include "game/services/ColorSchemesManager.h"

#include "engine/reflect/Serializer.h"
#include "game/services/ColorScheme.h"

namespace tether {

TETHER_REGISTER(ColorSchemesManager) { type.Field("scheme", &ColorSchemesManager::_scheme); }

void ColorSchemesManager::OnEnable() {
    if (ColorScheme* scheme = _scheme.Get()) scheme->ApplyScheme();
}

}  // namespace tether
