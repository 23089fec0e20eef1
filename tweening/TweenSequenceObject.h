/*
 * Holds data only: a TweenSequenceRunner reads the mode and entries from here and builds the
 * playing sequence itself, so several runners can share one asset.
 */
#pragma once
// A reusable sequence asset: a mode and inline tweens.
#include <vector>

#include "engine/assets/Asset.h"
#include "tweening/InlineTween.h"
#include "tweening/SequenceMode.h"

namespace tether {

class TweenSequenceObject : public Asset {
    TETHER_TYPE(TweenSequenceObject, Asset)

public:
    TweenSequenceObject() = default;

    SequenceMode Mode() const { return _sequenceMode; }
    void SetMode(SequenceMode mode) { _sequenceMode = mode; }
    const std::vector<InlineTween>& InlineTweens() const { return _inlineTweens; }
    // Entries added here get no cache in a runner until its Init runs again.
    std::vector<InlineTween>& InlineTweens() { return _inlineTweens; }

private:
    SequenceMode _sequenceMode = SequenceMode::Sequential;
    std::vector<InlineTween> _inlineTweens = InlineTween::DefaultArray();
};

}  // namespace tether
