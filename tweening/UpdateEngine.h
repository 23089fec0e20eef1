#pragma once
#include "tweening/EngineBase.h"

namespace tether {

// Steps its tweens every frame, with the frame's scaled and unscaled time.
class UpdateEngine final : public EngineBase {
    TETHER_TYPE(UpdateEngine, EngineBase)

public:
    UpdateEngine() = default;
    UpdateType updateType() const override { return UpdateType::Update; }

    // The engine's moment.
    void Update() override;
};

}  // namespace tether
