#pragma once
// Per-renderer overrides of material properties: the renderer draws with its shared material
// but takes these values first, so one material serves many differently tinted objects.
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace tether {

class Texture;

class MaterialPropertyBlock {
public:
    void SetColor(const std::string& name, Color value) { _colors[name] = value; }
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    void SetTexture(const std::string& name, Texture* value) { _textures[name] = value; }

    bool HasColor(const std::string& name) const { return _colors.count(name) != 0; }
    bool HasFloat(const std::string& name) const { return _floats.count(name) != 0; }
    bool HasTexture(const std::string& name) const { return _textures.count(name) != 0; }
    // The stored value, or the fallback when the block has none.
    Color GetColor(const std::string& name, Color fallback = Color(0, 0, 0, 0)) const {
        auto it = _colors.find(name);
        return it == _colors.end() ? fallback : it->second;
    }
    float GetFloat(const std::string& name, float fallback = 0.0f) const {
        auto it = _floats.find(name);
        return it == _floats.end() ? fallback : it->second;
    }
    Texture* GetTexture(const std::string& name) const {
        auto it = _textures.find(name);
        return it == _textures.end() ? nullptr : it->second.Get();
    }

    bool IsEmpty() const { return _colors.empty() && _floats.empty() && _textures.empty(); }
    void Clear() {
        _colors.clear();
        _floats.clear();
        _textures.clear();
    }

private:
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, Ref<Texture>> _textures;
};

}  // namespace tether
