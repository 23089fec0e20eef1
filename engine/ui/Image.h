#pragma once
// A coloured rectangle, optionally showing a sprite, optionally filled only in part (health
// and progress bars, radial timers).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace tether {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
    TETHER_TYPE(Image, Graphic)

public:
    Sprite* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* s) { _sprite = s; }
    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // 0..1; only Filled images show it. Horizontal fills grow from the left, vertical from
    // the bottom (or from the other side with FillOrigin 1), radial clockwise from the top.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float f);
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }

    void Draw(UIPainter& painter, float alpha) override;

private:
    Ref<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
};

}  // namespace tether
