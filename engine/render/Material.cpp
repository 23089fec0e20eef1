/*
 * Stores a material as a shader kind, two flags and separate maps of named colours, numbers and
 * textures. Lookups go through find, so reading a missing name returns a default and does not add
 * an entry that HasProperty would then report.
 */
#include "engine/render/Material.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(ShaderKind, {ShaderKind::Lit, "Lit"}, {ShaderKind::Unlit, "Unlit"})

TETHER_REGISTER(Material) {
    type.Field("shader", &Material::_shader);
    type.Field("transparent", &Material::_transparent);
    type.Field("receiveShadows", &Material::_receiveShadows);
    type.Field("colors", &Material::_colors);
    type.Field("floats", &Material::_floats);
    type.Field("textures", &Material::_textures);
}

Material::Material() { _colors["_Color"] = Color(1, 1, 1, 1); }

Material::Material(Color color, ShaderKind shader) : _shader(shader) { _colors["_Color"] = color; }

Color Material::GetColor(const std::string& name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color(1, 1, 1, 1) : it->second;
}

float Material::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

Texture* Material::GetTexture(const std::string& name) const {
    auto it = _textures.find(name);
    // Null can mean either an unknown name or an entry whose reference holds no texture.
    return it == _textures.end() ? nullptr : it->second.Get();
}

bool Material::HasProperty(const std::string& name) const {
    return _colors.count(name) || _floats.count(name) || _textures.count(name);
}

// Assigning the maps replaces the white "_Color" that the constructor put in. Texture references
// are copied, not the textures, so both materials show the same ones.
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->_shader = _shader;
    m->_transparent = _transparent;
    m->_receiveShadows = _receiveShadows;
    m->_colors = _colors;
    m->_floats = _floats;
    m->_textures = _textures;
    m->SetName(GetName() + " (Instance)");
    return m;
}

}  // namespace tether
