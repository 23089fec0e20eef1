#pragma once
// What a pointer event tells its handler, and the handler roles a UI component can take.
//
// The event system sends an event to the nearest object, from the top-most graphic under
// the pointer up through its parents, that has an enabled component implementing the role.
#include "engine/math/Math.h"

namespace tether {

class Camera;
class GameObject;

struct PointerEventData {
    int pointerId = -1;       // -1 the mouse, else the finger
    Vector2 position{0.0f};   // screen pixels, origin bottom left
    Vector2 delta{0.0f};      // movement since the previous frame
    Vector2 pressPosition{0.0f};
    GameObject* pointerEnter = nullptr;    // the top-most object under the pointer
    GameObject* pointerPress = nullptr;    // what received the press
    GameObject* pointerDrag = nullptr;     // what receives the drag
    Camera* pressEventCamera = nullptr;    // a world canvas's camera; null for screen canvases
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerMoveHandler {
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace tether
