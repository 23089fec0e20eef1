#pragma once
#include "tweening/EngineBase.h"

namespace tether {

// Steps its tweens every physics step, with the step length.
class FixedUpdateEngine final : public EngineBase {
    TETHER_TYPE(FixedUpdateEngine, EngineBase)

public:
    FixedUpdateEngine() = default;
    UpdateType updateType() const override { return UpdateType::FixedUpdate; }

    // The engine's moment.
    void FixedUpdate() override;
};

}  // namespace tether
