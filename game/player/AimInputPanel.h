#pragma once
// The one full-screen panel that takes touch input for aiming. It hands the UI's pointer events
// to class-wide lists, so the camera, the aim marker and the weapon listen without knowing the
// panel.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLifetime.h"
#include "engine/ui/PointerEventData.h"

namespace tether {

class AimInputPanel : public Component,
                      public IPointerDownHandler,
                      public IPointerMoveHandler,
                      public IPointerUpHandler {
    TETHER_TYPE(AimInputPanel, Component)

public:
    using PointerEventCallback = CallbackList<const PointerEventData&>;
    using PointerEventSink = CallbackSink<const PointerEventData&>;

    // Down, then every move; Drag follows Move while the pointer is pressed; Up on release.
    static PointerEventSink& PointerDown() { return sPointerDown; }
    static PointerEventSink& PointerMove() { return sPointerMove; }
    static PointerEventSink& PointerDrag() { return sPointerDrag; }
    static PointerEventSink& PointerUp() { return sPointerUp; }

    // The registered panel, or null once it is gone.
    static AimInputPanel* Instance() { return _instance.Get(); }
    bool PointerIsDown() const { return _pointerDown; }

    // Throws when a live panel is already registered; that one stays.
    void Awake() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerMove(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool _pointerDown = false;

    friend struct ClassWideReset<AimInputPanel>;
    static inline Ref<AimInputPanel> _instance;
    static inline PointerEventCallback sPointerDown;
    static inline PointerEventCallback sPointerMove;
    static inline PointerEventCallback sPointerDrag;
    static inline PointerEventCallback sPointerUp;
};

}  // namespace tether
