/*
 * Relays pointer handler calls to static lists, with a pressed flag that makes a move count as a
 * drag too.
 */
#include "game/player/AimInputPanel.h"

#include <stdexcept>

namespace tether {

TETHER_REGISTER(AimInputPanel) {}

TETHER_ENGINE_RESET_CLASS(AimInputPanel) {
    AimInputPanel::sPointerDown.Clear();
    AimInputPanel::sPointerMove.Clear();
    AimInputPanel::sPointerDrag.Clear();
    AimInputPanel::sPointerUp.Clear();
}

void AimInputPanel::Awake() {
    // A destroyed panel's reference reads as null, so a later panel can register.
    if (_instance && _instance.Get() != this) throw std::logic_error("AimInputPanel can't exist in more than one instance");
    _instance = this;
}

void AimInputPanel::OnPointerDown(PointerEventData& e) {
    _pointerDown = true;
    sPointerDown.Invoke(e);
}

void AimInputPanel::OnPointerMove(PointerEventData& e) {
    sPointerMove.Invoke(e);
    if (_pointerDown) sPointerDrag.Invoke(e);
}

void AimInputPanel::OnPointerUp(PointerEventData& e) {
    // Listeners run before the flag drops, so PointerIsDown is still true for them.
    sPointerUp.Invoke(e);
    _pointerDown = false;
}

}  // namespace tether
