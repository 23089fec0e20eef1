#pragma once
// The outline and shadow of a distance-field image or a text, in canvas units (scaled with the
// canvas like every size of the UI). The outline grows outwards from the shape's edge; the
// shadow is the outlined shape moved by `shadowOffset` (y up) and blurred over
// `shadowSoftness`. A transparent colour or a zero width leaves either out.
#include "engine/math/Color.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct SDFStyle {
    TETHER_VALUE_TYPE(SDFStyle)
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.0f;
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{0.0f, 0.0f};
    float shadowSoftness = 0.0f;

    bool HasOutline() const { return outlineWidth > 0.0f && outlineColor.a > 0.0f; }
    bool HasShadow() const { return shadowColor.a > 0.0f; }
    // The same style in screen pixels, its colours' alpha multiplied by `alpha`.
    SDFStyle Scaled(float pixelsPerUnit, float alpha) const {
        SDFStyle s = *this;
        s.outlineWidth *= pixelsPerUnit;
        s.shadowOffset *= pixelsPerUnit;
        s.shadowSoftness *= pixelsPerUnit;
        s.outlineColor.a *= alpha;
        s.shadowColor.a *= alpha;
        return s;
    }
};

}  // namespace tether
