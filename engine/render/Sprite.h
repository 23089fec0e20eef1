#pragma once
// A rectangle of a texture shown by UI images.
#include "engine/core/Application.h"
#include "engine/assets/Asset.h"
#include "engine/render/Texture.h"

namespace tether {

class Sprite : public Asset {
    TETHER_TYPE(Sprite, Asset)

public:
    Sprite() = default;
    // The whole texture when rect is empty.
    explicit Sprite(Texture* texture, Rect rect = {});

    Texture* GetTexture() const { return _texture.Get(); }
    void SetTexture(Texture* texture) { _texture = texture; }
    // Pixels of the texture, origin bottom left; the whole texture when empty.
    Rect GetRect() const;
    void SetRect(Rect r) { _rect = Vector4(r.x, r.y, r.width, r.height); }
    // The rectangle in texture coordinates (0..1).
    Rect UVRect() const;

private:
    Ref<Texture> _texture;
    Vector4 _rect{0.0f};  // x, y, width, height in pixels
};

}  // namespace tether
