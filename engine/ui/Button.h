#pragma once
// A button: raises OnClick when clicked while interactable.
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace tether {

class Button final : public Selectable, public IPointerClickHandler {
    TETHER_TYPE(Button, Selectable)

public:
    CallbackSink<>& OnClick() { return _onClick; }
    // Clicks the button from code (ignored when not interactable).
    void Press();

    void OnPointerClick(PointerEventData& e) override;

private:
    CallbackList<> _onClick;
};

}  // namespace tether
