#pragma once
// The few canvas-UI operations the data-model components use, as small roles, for widgets of
// the framework's own. The engine's canvas widgets cannot implement them (the engine does not
// see this layer): the applicators and the event button drive the engine's widgets directly.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/math/Color.h"

namespace tether {

// Something clickable: the event button hooks its click list.
class IClickable {
public:
    virtual ~IClickable() = default;
    virtual CallbackSink<>& ClickedSink() = 0;
};

class ITextLabel {
public:
    virtual ~ITextLabel() = default;
    virtual const std::string& GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class ISlider {
public:
    virtual ~ISlider() = default;
    virtual void SetMinValue(float value) = 0;
    virtual void SetMaxValue(float value) = 0;
    virtual void SetValue(float value) = 0;
};

// A filled image: 0 shows nothing, 1 all of it.
class IFillImage {
public:
    virtual ~IFillImage() = default;
    virtual void SetFillAmount(float amount) = 0;
};

// A graphic whose colour can be tinted.
class ITintable {
public:
    virtual ~ITintable() = default;
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace tether
