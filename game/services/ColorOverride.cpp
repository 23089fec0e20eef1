/*
 * Reads and writes one colour of a material, under the property name that ShaderPropertyPath
 * gives; the colour to apply is an authored field.
 */
#include "game/services/ColorOverride.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/Material.h"

namespace tether {

TETHER_REGISTER(ColorOverride) { type.Field("value", &ColorOverride::_value); }

Color ColorOverride::Read(const Material& material) const { return material.GetColor(ShaderPropertyPath()); }

void ColorOverride::Write(Material& material, const Color& value) const { material.SetColor(ShaderPropertyPath(), value); }

}  // namespace tether
