#pragma once
// Routes the primary pointer to the canvas UI.
//
// Every frame (early, before other components update) it finds the top-most graphic under
// the pointer (highest canvas sorting order, then the last drawn) and delivers, to the nearest
// handler at or above it: enter and exit when that changes, down on press, move whenever the
// pointer moved, begin-drag once a pressed pointer has moved DragThreshold pixels, drag on
// every move after, and on release up (to what got the press), click (when released over the
// same click handler it pressed) and end-drag.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace tether {

class Graphic;

class EventSystem final : public Component {
    TETHER_TYPE(EventSystem, Component)

public:
    EventSystem() = default;
    ~EventSystem() override;

    // The enabled event system, or null.
    static EventSystem* Current();
    // Makes a persistent "EventSystem" object when there is none (canvases call this).
    static EventSystem& EnsureExists();

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // The graphics under a screen point, top-most first.
    void RaycastAll(Vector2 screen, std::vector<Graphic*>& out) const;
    // The top-most object under a screen point that catches the pointer, or null.
    GameObject* RaycastTop(Vector2 screen) const;
    // Whether the pointer is over a graphic that catches it.
    bool IsPointerOverUI() const { return _data.pointerEnter != nullptr; }

    // One step of the pointer state machine; Update feeds it the primary pointer of the
    // InputSystem. A press and release in one frame are handled in that order.
    void Process(bool pressed, bool released, bool held, Vector2 position, Vector2 delta);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Press(Vector2 position);
    void Release();
    void Hover(GameObject* top);

    float _dragThreshold = 10.0f;
    PointerEventData _data;
    Ref<GameObject> _enter, _press, _click, _drag;
    bool _pressed = false;
    bool _hasPosition = false;
};

}  // namespace tether
