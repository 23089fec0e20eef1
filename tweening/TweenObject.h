#pragma once
// A reusable tween asset: one inline tween. Scene targets come from the runner's blackboard.
#include "engine/core/Object.h"
#include "tweening/InlineTween.h"

namespace tether {

class TweenObject : public Object {
    TETHER_TYPE(TweenObject, Object)

public:
    TweenObject() = default;

    const InlineTween& GetInlineTween() const { return _inlineTween; }
    InlineTween& GetInlineTween() { return _inlineTween; }

private:
    InlineTween _inlineTween;
};

}  // namespace tether
