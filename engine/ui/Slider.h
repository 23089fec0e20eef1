#pragma once
// A slider: a value between a minimum and a maximum, shown by a fill rectangle and a handle,
// set by pressing or dragging along it.
#include "engine/core/CallbackList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace tether {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public IDragHandler {
    TETHER_TYPE(Slider, Selectable)

public:
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float Value() const { return _value; }
    // Clamped (and rounded with WholeNumbers); raises OnValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool w);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d) { _direction = d; }

    RectTransform* FillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* r) { _fillRect = r; }
    RectTransform* HandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* r) { _handleRect = r; }

    CallbackSink<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    void Set(float v, bool notify);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    CallbackList<float> _onValueChanged;
};

}  // namespace tether
