#pragma once
// Fits a UI rectangle to the screen's safe area (away from notches and system bars) by its
// anchors.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace tether {

class RectTransform;

class SafeAreaFitter : public Component {
    TETHER_TYPE(SafeAreaFitter, Component)

public:
    void Awake() override;
    void Fit();
    void SetTarget(RectTransform* target) { m_target = target; }

private:
    Ref<RectTransform> m_target;  // the own rectangle when empty
};

}  // namespace tether
