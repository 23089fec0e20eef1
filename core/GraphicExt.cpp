#include "core/GraphicExt.h"

namespace tether::GraphicExt {

Sprite& TransparentSprite() {
    // Never freed: images anywhere may still point at it when the run ends.
    static Sprite* const sprite = [] {
        auto* texture = new Texture(1, 1, Color(0.0f, 0.0f, 0.0f, 0.0f));
        texture->SetName("transparent");
        auto* s = new Sprite(texture);
        s->SetName("transparent");
        return s;
    }();
    return *sprite;
}

}  // namespace tether::GraphicExt
