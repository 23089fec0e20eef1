#pragma once
// Applies its colour scheme whenever it is enabled. When `schemeName` is bound (the A/B value
// `color_scheme`), the named alternative of that name is applied instead, and again whenever the
// name changes while enabled; a name with no alternative applies the authored scheme.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ScopedSubscription.h"
#include "game/services/ColorScheme.h"
#include "mvvm/Property.h"

namespace tether {

// A colour scheme offered under a name.
struct NamedColorScheme {
    TETHER_VALUE_TYPE(NamedColorScheme)
    std::string name;
    Ref<ColorScheme> scheme;
};

class ColorSchemesManager final : public Component {
    TETHER_TYPE(ColorSchemesManager, Component)

public:
    ~ColorSchemesManager() override;

    void OnEnable() override;
    void OnDisable() override;

    // The authored scheme.
    ColorScheme* Scheme() const { return _scheme.Get(); }
    void SetScheme(ColorScheme* scheme) { _scheme = scheme; }
    // The scheme the bound name chooses now: a named alternative, or the authored scheme.
    ColorScheme* ChosenScheme() const;

    // Authoring in code.
    void SetAlternatives(std::vector<NamedColorScheme> alternatives) { _alternatives = std::move(alternatives); }
    void BindSchemeName(DataModelMember* property) { _schemeName.SetReference(property); }

    // The debug panel's authoring entry: the scheme of every enabled manager takes the current
    // values of its materials, and its file in the content folder is written again. Each
    // scheme's outcome is logged.
    static void LoadSchemeValues();

private:
    void Apply() const;

    Ref<ColorScheme> _scheme;
    std::vector<NamedColorScheme> _alternatives;
    Property<std::string> _schemeName;  // optional
    ScopedSubscription _nameChanged;
};

}  // namespace tether
