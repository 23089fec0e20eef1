#pragma once
// The aim marker: shown at the finger while it is pressed on the aim input panel.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/render/Camera.h"
#include "mvvm/ComponentReference.h"

namespace tether {

class Image;
class RectTransform;

class AimUI : public Component {
    TETHER_TYPE(AimUI, Component)

public:
    void OnEnable() override;
    void OnDisable() override;

    // Authoring in code. The marker's anchors sit at its parent's pivot, so its anchored
    // position is a point of the parent's local space.
    void SetParts(Image* aim, Camera* uiCamera);

private:
    void Show(const PointerEventData& e);
    void Move(const PointerEventData& e);
    void Hide(const PointerEventData& e);

    // Authored.
    Ref<Image> _aim;
    ComponentReference<Camera> _uiCamera;

    // Run time.
    Ref<RectTransform> _parent;
    Ref<Camera> _camera;
    ScopedSubscription _down, _drag, _up;  // the aim panel's pointer, while enabled
};

}  // namespace tether
