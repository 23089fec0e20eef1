#pragma once
// Materials: a shader and named colour, number and texture properties.
//
// A material is shared by every renderer that names it, so changing it changes them all (a
// colour scheme recolours a level this way). The shaders read "_Color" (tint, default white),
// "_MainTex" (base texture, default none = white), "_EmissionColor" (added light, default
// black), "_Glossiness" (0 matte to 1 mirror-sharp highlight, default kDefaultGlossiness) and
// "_SpecColor" (the highlight's colour, default kDefaultSpecColor); any other name is stored
// and can be read back.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace tether {

// "Lit": the directional light and ambient light shade it. "Unlit": the colour as it is.
enum class ShaderKind { Lit, Unlit };

class Material : public Asset {
    TETHER_TYPE(Material, Asset)

public:
    // An unauthored material has a soft, dim highlight: painted metal rather than chalk.
    static constexpr float kDefaultGlossiness = 0.7f;
    static constexpr Color kDefaultSpecColor{0.2f, 0.2f, 0.2f, 1.0f};

    Material();
    explicit Material(Color color, ShaderKind shader = ShaderKind::Lit);

    ShaderKind GetShader() const { return _shader; }
    void SetShader(ShaderKind s) { _shader = s; }

    // The main colour ("_Color").
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    Texture* GetMainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }

    // Reading a property the material does not have gives white, 0 or no texture.
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, Color c) { _colors[name] = c; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { _floats[name] = v; }
    Texture* GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, Texture* t) { _textures[name] = t; }
    bool HasProperty(const std::string& name) const;

    // Whether the main light's shadows darken it (on by default; unlit materials never are).
    bool ReceivesShadows() const { return _receiveShadows; }
    void SetReceivesShadows(bool r) { _receiveShadows = r; }

    // Alpha-blended materials draw after the opaque ones, farthest first.
    bool IsTransparent() const { return _transparent; }
    void SetTransparent(bool t) { _transparent = t; }

    // A new material with the same shader and properties; the caller owns it.
    std::unique_ptr<Material> Clone() const;

private:
    ShaderKind _shader = ShaderKind::Lit;
    bool _transparent = false;
    bool _receiveShadows = true;
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, Ref<Texture>> _textures;
};

}  // namespace tether
