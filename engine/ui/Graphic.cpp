/*
 * Draws the visible UI elements: pictures, text and distance-field images. Each Draw takes its
 * rectangle in screen pixels from the RectTransform, combines its colours with the alpha handed
 * down by the canvas groups, and passes the result to the painter. Sizes authored in canvas units,
 * such as fonts, borders and outlines, are first multiplied by PixelsPerUnit so that they grow
 * with the canvas.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SDFImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPainter.h"

namespace tether {

TETHER_ENUM_NAMES(ImageType, {ImageType::Simple, "Simple"}, {ImageType::Filled, "Filled"})
TETHER_ENUM_NAMES(FillMethod, {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"},
                  {FillMethod::Radial360, "Radial360"})
TETHER_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                  {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                  {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                  {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                  {TextAnchor::LowerRight, "LowerRight"})

TETHER_REGISTER(Graphic) {
    type.Field("color", &Graphic::_color);
    type.Field("raycastTarget", &Graphic::_raycastTarget);
}
TETHER_REGISTER(Image) {
    type.Field("sprite", &Image::_sprite);
    // Not "type": that key names the component kind in scene and template files.
    type.Field("imageType", &Image::_type);
    type.Field("fillMethod", &Image::_fillMethod);
    type.Field("fillAmount", &Image::_fillAmount);
    type.Field("fillOrigin", &Image::_fillOrigin);
}
TETHER_REGISTER(Text) {
    type.Field("text", &Text::_text);
    type.Field("fontSize", &Text::_fontSize);
    type.Field("alignment", &Text::_alignment);
    type.Field("wrap", &Text::_wrap);
    type.Field("style", &Text::_style);
}
TETHER_REGISTER(SDFStyle) {
    type.Field("outlineColor", &SDFStyle::outlineColor);
    type.Field("outlineWidth", &SDFStyle::outlineWidth);
    type.Field("shadowColor", &SDFStyle::shadowColor);
    type.Field("shadowOffset", &SDFStyle::shadowOffset);
    type.Field("shadowSoftness", &SDFStyle::shadowSoftness);
}
TETHER_REGISTER(SDFImage) {
    type.Field("image", &SDFImage::_image);
    type.Field("style", &SDFImage::_style);
    type.Field("borderScale", &SDFImage::_borderScale);
}

// Makes sure the RectTransform exists from the start, not only at the first draw or hit test.
void Graphic::Awake() { GetRectTransform(); }

RectTransform& Graphic::GetRectTransform() {
    // The pointer is looked up once and kept, so later calls cost nothing; a missing component is
    // added.
    if (!_rect) {
        _rect = GetGameObject().GetComponent<RectTransform>();
        if (!_rect) _rect = &GetGameObject().AddComponent<RectTransform>();
    }
    return *_rect;
}

bool Graphic::Raycast(Vector2 screen) { return GetRectTransform().ContainsScreenPoint(screen); }

Color Graphic::FinalColor(float alpha) const {
    // Only the alpha channel takes the group fade: a colour alpha of 0.8, a tint alpha of 0.5 and
    // a fade of 0.5 give 0.2.
    return Color(_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a * alpha);
}

float Graphic::PixelsPerUnit() {
    RectTransform& rt = GetRectTransform();
    const float localHeight = rt.GetRect().height;
    // Height is preferred and width is used only for a rectangle with no height. A rectangle 50
    // units high that covers 100 pixels gives 2.
    if (localHeight > 0.0f) return rt.GetScreenRect().height / localHeight;
    const float localWidth = rt.GetRect().width;
    return localWidth > 0.0f ? rt.GetScreenRect().width / localWidth : 1.0f;
}

void Image::SetFillAmount(float f) { _fillAmount = std::clamp(f, 0.0f, 1.0f); }

void Image::Draw(UIPainter& painter, float alpha) {
    Rect r = GetRectTransform().GetScreenRect();
    const Color c = FinalColor(alpha);
    Sprite* sprite = _sprite.Get();
    Rect uv = sprite ? sprite->UVRect() : Rect{0, 0, 1, 1};
    if (_type == ImageType::Filled) {
        // The radial fill uses only the rectangle, amount and colour; the sprite and the fill
        // origin play no part.
        if (_fillMethod == FillMethod::Radial360) return painter.RadialFill(r, _fillAmount, c);
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        // References let one piece of code trim either axis, and trim the texture area by the same
        // share so that the picture is cut rather than squeezed.
        float& pos = axis == 0 ? r.x : r.y;
        float& size = axis == 0 ? r.width : r.height;
        float& uvPos = axis == 0 ? uv.x : uv.y;
        float& uvSize = axis == 0 ? uv.width : uv.height;
        if (_fillOrigin != 0) {
            // Needs the full size, so it comes before the size is reduced. A 200 pixel bar filled
            // to 0.25 from the far end moves by 150 and is then 50 wide.
            pos += size * (1.0f - _fillAmount);
            uvPos += uvSize * (1.0f - _fillAmount);
        }
        size *= _fillAmount;
        uvSize *= _fillAmount;
        if (size <= 0.0f) return;
    }
    // Without a sprite or its texture, the rectangle is filled with the plain colour.
    if (sprite && sprite->GetTexture()) painter.Image(r, sprite->GetTexture(), uv, c);
    else painter.FillRect(r, c);
}

// Text lets the pointer through by default, so a label does not catch the hits meant for the
// graphic behind it.
Text::Text() { _raycastTarget = false; }

void Text::Draw(UIPainter& painter, float alpha) {
    const float scale = PixelsPerUnit();
    painter.Text(GetRectTransform().GetScreenRect(), _text, _fontSize * scale, FinalColor(alpha), _alignment, _wrap,
                 _style.Scaled(scale, alpha));
}

void SDFImage::Draw(UIPainter& painter, float alpha) {
    const float scale = PixelsPerUnit();
    // The painter is called on every draw and its failure is tested first, so an image that
    // becomes available later still appears; the flag only limits the warning to once per
    // component.
    if (painter.DistanceFieldImage(GetRectTransform().GetScreenRect(), _image, _borderScale * scale, FinalColor(alpha),
                                   _style.Scaled(scale, alpha)) ||
        _warned)
        return;
    _warned = true;
    Log::Warning(GetGameObject().GetName() + ": no distance-field atlas has the image '" + _image + "'", this);
}

}  // namespace tether
