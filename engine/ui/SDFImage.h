#pragma once
// An image of the UI's distance-field atlas (an icon, a panel's or a button's shape), drawn
// with a one-pixel smooth edge at any size, with an optional outline and shadow. Nine-slice
// shapes keep their corners: `borderScale` canvas units to an atlas texel.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/SDFStyle.h"

namespace tether {

class SDFImage final : public Graphic {
    TETHER_TYPE(SDFImage, Graphic)

public:
    // The atlas image's name ("RoundedRect", "AimRing" ...).
    const std::string& ImageName() const { return _image; }
    void SetImageName(std::string name) { _image = std::move(name); }
    const SDFStyle& Style() const { return _style; }
    void SetStyle(const SDFStyle& s) { _style = s; }
    float BorderScale() const { return _borderScale; }
    void SetBorderScale(float s) { _borderScale = s; }

    void Draw(UIPainter& painter, float alpha) override;

private:
    std::string _image;
    SDFStyle _style;
    float _borderScale = 1.0f;
    bool _warned = false;  // about a name no atlas has, once
};

}  // namespace tether
