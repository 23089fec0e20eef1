/*
 * Resolves a sprite's pixel rectangle and converts it to texture coordinates.
 */
#include "engine/render/Sprite.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Sprite) {
    type.Field("texture", &Sprite::_texture);
    type.Field("rect", &Sprite::_rect);
}

Sprite::Sprite(Texture* texture, Rect rect) : _texture(texture) { SetRect(rect); }

Rect Sprite::GetRect() const {
    // Width and height must both be positive, or the whole texture is used.
    if (_rect.z > 0 && _rect.w > 0) return Rect{_rect.x, _rect.y, _rect.z, _rect.w};
    const Texture* t = _texture.Get();
    return t ? Rect{0, 0, float(t->Width()), float(t->Height())} : Rect{};
}

Rect Sprite::UVRect() const {
    const Texture* t = _texture.Get();
    // Avoids dividing by zero. Otherwise x 64 on a 256-pixel-wide texture becomes 0.25.
    if (!t || t->Width() == 0 || t->Height() == 0) return Rect{0, 0, 1, 1};
    const Rect r = GetRect();
    return Rect{r.x / float(t->Width()), r.y / float(t->Height()), r.width / float(t->Width()), r.height / float(t->Height())};
}

}  // namespace tether
