/*
 * Turns pointer events into control state, colours and values. The handlers record pressed and
 * hovered flags, and LateUpdate turns these into a tint on the target graphic. A button passes
 * clicks through Press to its listeners, while a slider maps the pointer to a value and sends it
 * through Set, which clamps it, moves the fill and handle, and notifies.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"

namespace tether {

TETHER_ENUM_NAMES(SliderDirection, {SliderDirection::LeftToRight, "LeftToRight"}, {SliderDirection::RightToLeft, "RightToLeft"},
                  {SliderDirection::BottomToTop, "BottomToTop"}, {SliderDirection::TopToBottom, "TopToBottom"})

TETHER_REGISTER(ColorBlock) {
    type.Field("normalColor", &ColorBlock::normalColor);
    type.Field("highlightedColor", &ColorBlock::highlightedColor);
    type.Field("pressedColor", &ColorBlock::pressedColor);
    type.Field("disabledColor", &ColorBlock::disabledColor);
}
TETHER_REGISTER(Selectable) {
    type.Field("interactable", &Selectable::_interactable);
    type.Field("targetGraphic", &Selectable::_targetGraphic);
    type.Field("colors", &Selectable::_colors);
}
TETHER_REGISTER(Button) {}
TETHER_REGISTER(Slider) {
    type.Field("minValue", &Slider::_minValue);
    type.Field("maxValue", &Slider::_maxValue);
    type.Field("value", &Slider::_value);
    type.Field("wholeNumbers", &Slider::_wholeNumbers);
    type.Field("direction", &Slider::_direction);
    type.Field("fillRect", &Slider::_fillRect);
    type.Field("handleRect", &Slider::_handleRect);
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetGameObject()); }

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

// A press on a control that is not interactable goes unrecorded, whereas hover is tracked
// regardless, so the highlight is right as soon as interaction returns.
void Selectable::OnPointerDown(PointerEventData&) { _isPressed = IsInteractable(); }
void Selectable::OnPointerUp(PointerEventData&) { _isPressed = false; }
void Selectable::OnPointerEnter(PointerEventData&) { _isHovered = true; }
void Selectable::OnPointerExit(PointerEventData&) { _isHovered = false; }

void Selectable::LateUpdate() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    // The order is the priority: disabled, pressed, hovered, normal. Interactability is asked anew
    // each time, so a change in a canvas group above shows without any notification.
    if (!IsInteractable()) g->SetTint(_colors.disabledColor);
    else if (_isPressed) g->SetTint(_colors.pressedColor);
    else if (_isHovered) g->SetTint(_colors.highlightedColor);
    else g->SetTint(_colors.normalColor);
}

void Selectable::OnDisable() {
    // Otherwise a control disabled in mid-press could still look pressed when enabled again.
    _isPressed = _isHovered = false;
}

TETHER_ENGINE_RESET_CLASS(Button) { Button::sClicked.Clear(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    // The button's own listeners run before the static list, which also receives the button
    // itself.
    _onClick.Invoke();
    sClicked.Invoke(*this);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

float Slider::Clamp(float v) const {
    // std::clamp needs its bounds in order, and the minimum may be set above the maximum.
    v = std::clamp(v, std::min(_minValue, _maxValue), std::max(_minValue, _maxValue));
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == _value) {
        // An unchanged value can still need redrawing: 5 moves from 0.5 to 0.25 of the range when
        // the maximum goes from 10 to 20.
        UpdateVisuals();
        return;
    }
    // Stored before notifying, so listeners that read Value() see the new one.
    _value = v;
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
    _minValue = v;
    // Runs the current value through the new bound; listeners hear of it only if the value has to
    // move.
    Set(_value, true);
}
void Slider::SetMaxValue(float v) {
    _maxValue = v;
    Set(_value, true);
}
void Slider::SetWholeNumbers(bool w) {
    _wholeNumbers = w;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    // Equal bounds give 0 instead of dividing by zero. A reversed range works too: 2.5 between 10
    // and 0 is -7.5 / -10 = 0.75.
    return _maxValue == _minValue ? 0.0f : std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(_minValue + (_maxValue - _minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
    const bool reversed = _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 lo(0.0f), hi(1.0f);
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        if (reversed) lo[axis] = 1.0f - t;
        else hi[axis] = t;
        fill->SetAnchors(lo, hi);
        fill->SetSizeDelta(Vector2(0.0f));
        fill->SetAnchoredPosition(Vector2(0.0f));
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 lo(0.0f), hi(1.0f);
        // Both anchors meet at one point along the axis, so the handle keeps its own sizeDelta as
        // its length there.
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(lo, hi);
        handle->SetAnchoredPosition(Vector2(0.0f));
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    if (!IsInteractable()) return;
    const RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local)) return;
    const Rect r = rt->GetRect();
    const int axis = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    // The local point is relative to the pivot, so the rectangle's near edge is subtracted first:
    // 50 in a slider 200 wide with pivot 0.5 gives (50 + 100) / 200 = 0.75. Drags past either end
    // are clamped by SetNormalizedValue.
    float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
    if (_direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base handler must still run, or the pressed colour would not show.
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.position); }

void Slider::OnEnable() {
    // Assigned directly, so fitting the value to its range here raises no change event.
    _value = Clamp(_value);
    UpdateVisuals();
}

}  // namespace tether
