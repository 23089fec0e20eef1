#pragma once
// A reusable tween asset (a content file of type "TweenObject"): one inline tween. Scene
// targets come from the blackboard of the runner that plays it.
#include "engine/assets/Asset.h"
#include "tweening/InlineTween.h"

namespace tether {

class TweenObject : public Asset {
    TETHER_TYPE(TweenObject, Asset)

public:
    TweenObject() = default;

    const InlineTween& GetInlineTween() const { return _inlineTween; }
    InlineTween& GetInlineTween() { return _inlineTween; }

private:
    InlineTween _inlineTween;
};

}  // namespace tether
