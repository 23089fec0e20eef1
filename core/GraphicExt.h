#pragma once
// Images: a shared sprite for clearing them.
#include "engine/render/Sprite.h"

namespace tether::GraphicExt {

// A 1 x 1 fully transparent sprite, the same one for every caller: an image shows nothing with
// it and keeps its size and events. Made on first use and kept for the whole run.
Sprite& TransparentSprite();

}  // namespace tether::GraphicExt
