#pragma once
// A colour property of a material ("_Color" unless authored otherwise).
#include "engine/math/Color.h"
#include "game/services/PropertyOverride.h"

namespace tether {

class ColorOverride final : public PropertyOverride<Color> {
    TETHER_TYPE(ColorOverride, PropertyOverride<>)

public:
    ColorOverride() : PropertyOverride<Color>("_Color", Color(1.0f, 0.0f, 0.0f, 1.0f)) {}

protected:
    Color Read(const Material& material) const override;
    void Write(Material& material, const Color& value) const override;
};

}  // namespace tether
