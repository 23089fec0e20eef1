#pragma once
// A pressable element with a caption; Clicked runs when it is pressed and released.
#include "engine/ui/UIElement.h"

namespace tether {

class UIButton : public UIElement {
public:
    explicit UIButton(std::string text = "", std::string name = "");
    const std::string& Text() const { return _text; }
    void SetText(std::string t) { _text = std::move(t); }
    CallbackSink<>& Clicked() { return _clicked; }
    // Clicks as the pointer would; ignored while disabled.
    void Click();

protected:
    void DrawSelf(const Style& style) override;
    CallbackList<> _clicked;

private:
    std::string _text;
};

// A button that runs its action while held: first after `delay`, then every `interval`
// milliseconds for as long as it stays pressed.
class UIRepeatButton : public UIButton {
public:
    UIRepeatButton(std::string text, std::function<void()> action, long delayMs, long intervalMs);
    long DelayMs() const { return _delayMs; }
    long IntervalMs() const { return _intervalMs; }
    // Advances the hold state to `nowMs`; the drawing calls it every frame.
    void SetHeld(bool held, double nowMs);
    bool Held() const { return _held; }

protected:
    void DrawSelf(const Style& style) override;

private:
    std::function<void()> _action;
    long _delayMs;
    long _intervalMs;
    bool _held = false;
    double _nextFire = 0.0;
};

}  // namespace tether
