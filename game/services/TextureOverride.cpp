/*
 * Gives the override base class its access to one texture slot of a material, found by shader
 * property path, and registers the stored value for serialization.
 */
#include "game/services/TextureOverride.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/Material.h"

namespace tether {

TETHER_REGISTER(TextureOverride) { type.Field("value", &TextureOverride::_value); }

Ref<Texture> TextureOverride::Read(const Material& material) const { return material.GetTexture(ShaderPropertyPath()); }

void TextureOverride::Write(Material& material, const Ref<Texture>& value) const {
    material.SetTexture(ShaderPropertyPath(), value.Get());
}

}  // namespace tether
