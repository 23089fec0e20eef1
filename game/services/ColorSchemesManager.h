#pragma once
// Applies its colour scheme whenever it is enabled.
#include "engine/core/Component.h"
#include "game/services/ColorScheme.h"

namespace tether {

class ColorSchemesManager final : public Component {
    TETHER_TYPE(ColorSchemesManager, Component)

public:
    ~ColorSchemesManager() override;

    void OnEnable() override;
    void OnDisable() override;

    ColorScheme* Scheme() const { return _scheme.Get(); }
    void SetScheme(ColorScheme* scheme) { _scheme = scheme; }

    // The debug panel's authoring entry: the scheme of every enabled manager takes the current
    // values of its materials, and its file in the content folder is written again. Each
    // scheme's outcome is logged.
    static void LoadSchemeValues();

private:
    Ref<ColorScheme> _scheme;
};

}  // namespace tether
