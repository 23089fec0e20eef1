#pragma once
#include "tweening/EngineBase.h"

namespace tether {

// Steps its tweens every frame after all frame updates, with the frame's scaled and unscaled time.
class LateUpdateEngine final : public EngineBase {
    TETHER_TYPE(LateUpdateEngine, EngineBase)

public:
    LateUpdateEngine() = default;
    UpdateType updateType() const override { return UpdateType::LateUpdate; }

    // The engine's moment.
    void LateUpdate() override;
};

}  // namespace tether
