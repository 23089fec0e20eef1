#pragma once
// A button: raises OnClick when clicked while interactable, then the class-wide Clicked.
#include "engine/core/CallbackList.h"
#include "engine/core/EngineLifetime.h"
#include "engine/ui/Selectable.h"

namespace tether {

class Button final : public Selectable, public IPointerClickHandler {
    TETHER_TYPE(Button, Selectable)

public:
    CallbackSink<>& OnClick() { return _onClick; }
    // Every button's click, after its own OnClick.
    static CallbackSink<Button&>& Clicked() { return sClicked; }
    // Clicks the button from code (ignored when not interactable).
    void Press();

    void OnPointerClick(PointerEventData& e) override;

private:
    friend struct ClassWideReset<Button>;
    CallbackList<> _onClick;
    static inline CallbackList<Button&> sClicked;
};

}  // namespace tether
