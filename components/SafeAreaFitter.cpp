/*
 * Turns the safe area's pixels into anchor fractions once on waking; a later change of screen
 * needs another call to Fit. The fractions are of the whole screen, so the target's parent must
 * cover it.
 */
#include "components/SafeAreaFitter.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/RectTransform.h"

namespace tether {

TETHER_REGISTER(SafeAreaFitter) { type.Field("target", &SafeAreaFitter::m_target); }

void SafeAreaFitter::Awake() { Fit(); }

void SafeAreaFitter::Fit() {
    RectTransform* target = m_target ? m_target.Get() : GetGameObject().GetComponent<RectTransform>();
    const float w = float(Screen::Width()), h = float(Screen::Height());
    if (!target || w <= 0.0f || h <= 0.0f) return;
    const Rect area = Screen::SafeArea();
    // On a 1000 x 2000 screen, a safe area from y = 100 with height 1800 gives y anchors of 0.05
    // and 0.95.
    target->SetAnchorMin(Vector2(area.x / w, area.y / h));
    target->SetAnchorMax(Vector2((area.x + area.width) / w, (area.y + area.height) / h));
}

}  // namespace tether
