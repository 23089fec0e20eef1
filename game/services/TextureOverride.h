#pragma once
// A texture property of a material ("_MainTex" unless authored otherwise); no texture by
// default.
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "game/services/PropertyOverride.h"

namespace tether {

class TextureOverride final : public PropertyOverride<Ref<Texture>> {
    TETHER_TYPE(TextureOverride, PropertyOverride<>)

public:
    TextureOverride() : PropertyOverride<Ref<Texture>>("_MainTex", Ref<Texture>()) {}

protected:
    Ref<Texture> Read(const Material& material) const override;
    void Write(Material& material, const Ref<Texture>& value) const override;
};

}  // namespace tether
