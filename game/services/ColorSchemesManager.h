#pragma once
// Applies its colour scheme whenever it is enabled.
#include "engine/core/Component.h"
#include "game/services/ColorScheme.h"

namespace tether {

class ColorSchemesManager final : public Component {
    TETHER_TYPE(ColorSchemesManager, Component)

public:
    void OnEnable() override;

    ColorScheme* Scheme() const { return _scheme.Get(); }
    void SetScheme(ColorScheme* scheme) { _scheme = scheme; }

private:
    Ref<ColorScheme> _scheme;
};

}  // namespace tether
