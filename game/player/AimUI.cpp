/*
 * Makes a marker image follow the pressed pointer. OnEnable looks up the marker's parent rectangle
 * and subscribes to the input panel's down, drag and up lists, which drive Show, Move and Hide;
 * OnDisable ends the subscriptions.
 */
#include "game/player/AimUI.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/AimInputPanel.h"

namespace tether {

TETHER_REGISTER(AimUI) {
    type.Field("aim", &AimUI::_aim);
    type.Field("uiCamera", &AimUI::_uiCamera);
}

// Call before enabling: the marker's parent and the camera are looked up only in OnEnable, so a
// marker swapped in later is placed using the old parent.
void AimUI::SetParts(Image* aim, Camera* uiCamera) {
    _aim = aim;
    _uiCamera.SetDirectReference(uiCamera);
}

void AimUI::OnEnable() {
    _camera = _uiCamera.Reference();
    Transform* parent = _aim ? _aim->GetTransform().GetParent() : nullptr;
    // Without a parent rectangle the marker is still shown and hidden, but Move leaves it where it
    // is.
    _parent = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (_aim) _aim->GetGameObject().SetActive(false);
    _down = AimInputPanel::PointerDown().SubscribeScoped([this](const PointerEventData& e) { Show(e); });
    _drag = AimInputPanel::PointerDrag().SubscribeScoped([this](const PointerEventData& e) { Move(e); });
    _up = AimInputPanel::PointerUp().SubscribeScoped([this](const PointerEventData& e) { Hide(e); });
}

void AimUI::OnDisable() {
    _down.Reset();
    _drag.Reset();
    _up.Reset();
}

void AimUI::Show(const PointerEventData& e) {
    if (!_aim) return;
    _aim->GetGameObject().SetActive(true);
    // Places the marker at once, since a drag arrives only with the next move.
    Move(e);
}

void AimUI::Move(const PointerEventData& e) {
    if (!_aim || !_parent) return;
    // Screen canvases map pixels without a camera; the UI camera is kept for world canvases.
    Vector2 local;
    if (!_parent->ScreenPointToLocalPoint(e.position, local)) return;
    if (auto* marker = _aim->GetGameObject().GetComponent<RectTransform>()) marker->SetAnchoredPosition(local);
}

void AimUI::Hide(const PointerEventData&) {
    if (_aim) _aim->GetGameObject().SetActive(false);
}

}  // namespace tether
