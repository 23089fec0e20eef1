/*
 * Turns the pointer's position and button state into calls on the handler interfaces of UI
 * components. Update settles the layout and passes the input to Process, which hit-tests first,
 * since hovering, pressing and releasing all rely on the object found under the pointer. Press
 * remembers separate owners for the press, the click and the drag, and Release uses them and then
 * clears them. The handlers share one event data object, whose fields are set before each call
 * that depends on them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceList.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace tether {

TETHER_REGISTER(EventSystem) {
    type.ExecutionOrder(-1000);  // UI events reach game code before its own Update
    type.Field("dragThreshold", &EventSystem::_dragThreshold);
}

namespace {

InstanceList<EventSystem>& Registry() {
    static InstanceList<EventSystem> all;
    return all;
}

// The nearest enabled component implementing H, from `start` up through its parents.
template <typename H>
H* FindHandler(GameObject* start, GameObject** owner = nullptr) {
    // A null start skips the loop and reports no handler and a null owner, so callers may pass an
    // empty hover or press target.
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->GetParent()) {
        for (const auto& c : t->GetGameObject().Components()) {
            // The handler interfaces are separate bases beside the component class, so a
            // cross-cast at run time is needed to find them.
            auto* h = dynamic_cast<H*>(c.get());
            if (h && c->IsActiveAndEnabled()) {
                if (owner) *owner = &t->GetGameObject();
                return h;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

}  // namespace

EventSystem::~EventSystem() { Registry().Remove(this); }

void EventSystem::OnEnable() { Registry().Add(this); }

void EventSystem::OnDisable() { Registry().Remove(this); }

// With several enabled event systems, the registry's first one is in charge; Update makes the
// others stand by.
EventSystem* EventSystem::Current() { return Registry().First(); }

EventSystem& EventSystem::EnsureExists() {
    if (EventSystem* e = Current()) return *e;
    // The host goes into the persistent scene rather than the scene of the canvas that asked for
    // it.
    GameObject& host = GameObject::Create("EventSystem", &Engine::Current().PersistentScene());
    return host.AddComponent<EventSystem>();
}

namespace {
// Visits the graphics that catch the pointer at `screen`, top-most first, until `visit`
// answers false.
template <typename F>
void ForEachHit(Vector2 screen, F&& visit) {
    RectTransform::FrozenLayout frozen;
    static std::vector<Graphic*> graphics;  // reused; hit tests never nest
    const std::vector<Canvas*>& canvases = Canvas::RootCanvases();
    // Both loops run backwards through the drawing order, so what was painted last is hit first.
    // The group check comes last, sparing the climb through the parents for graphics the pointer
    // misses.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!(*it)->IsShown()) continue;
        graphics.clear();
        (*it)->CollectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->RaycastTarget() && (*g)->Raycast(screen) && CanvasGroup::AllowsRaycasts((*g)->GetGameObject()))
                if (!visit(**g)) return;
    }
}
}  // namespace

void EventSystem::RaycastAll(Vector2 screen, std::vector<Graphic*>& out) const {
    ForEachHit(screen, [&](Graphic& g) {
        out.push_back(&g);
        return true;
    });
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
    GameObject* top = nullptr;
    ForEachHit(screen, [&](Graphic& g) {
        top = &g.GetGameObject();
        // Answering false ends the walk at the first hit, which is the top-most one.
        return false;
    });
    return top;
}

void EventSystem::Hover(GameObject* top) {
    GameObject* before = _enter.Get();
    _data.pointerEnter = top;
    // Compares the objects hit, not their handlers, so a pointer resting on one graphic raises
    // nothing.
    if (before == top) return;
    // Exit and enter go to the handlers of the old and new chains that are not shared.
    GameObject* exitOwner = nullptr;
    GameObject* enterOwner = nullptr;
    IPointerExitHandler* exit = FindHandler<IPointerExitHandler>(before, &exitOwner);
    IPointerEnterHandler* enter = FindHandler<IPointerEnterHandler>(top, &enterOwner);
    // Moving from a button's label to its icon changes the object hit, but both resolve to the
    // button as owner, so it gets neither exit nor enter.
    if (exit && exitOwner != enterOwner) exit->OnPointerExit(_data);
    if (enter && exitOwner != enterOwner) enter->OnPointerEnter(_data);
    _enter = top;
}

void EventSystem::Press(Vector2 position) {
    GameObject* top = _data.pointerEnter;
    _data.pressPosition = position;
    _data.dragging = false;
    _data.eligibleForClick = true;
    GameObject* owner = nullptr;
    if (auto* h = FindHandler<IPointerDownHandler>(top, &owner)) h->OnPointerDown(_data);
    _press = owner;
    // Called only for the owner. It also overwrites the down handler's owner with null when
    // nothing here takes clicks, so the next lines never see a stale value.
    FindHandler<IPointerClickHandler>(top, &owner);
    _click = owner;
    if (!_press) _press = owner;  // a click-only handler still owns the press
    FindHandler<IDragHandler>(top, &owner);
    _drag = owner;
    _data.pointerPress = _press.Get();
    _data.pointerDrag = _drag.Get();
    // World canvases are seen through a camera; screen canvases need none.
    _data.pressEventCamera = nullptr;
    if (top)
        if (const RectTransform* rt = top->GetComponent<RectTransform>())
            if (const Canvas* root = rt->GetRootCanvas(); root && root->GetRenderMode() == RenderMode::WorldSpace)
                _data.pressEventCamera = root->WorldCamera();
    _pressed = true;
}

void EventSystem::Release() {
    _pressed = false;
    _data.pointerPress = _press.Get();
    // Goes to the object that took the press, wherever the pointer is now.
    if (auto* h = FindHandler<IPointerUpHandler>(_press.Get())) h->OnPointerUp(_data);
    GameObject* clickNow = nullptr;
    FindHandler<IPointerClickHandler>(_data.pointerEnter, &clickNow);
    // Pressing one button and releasing over another gives two different owners and no click. The
    // null check stops two missing handlers from counting as a match.
    if (_data.eligibleForClick && clickNow && clickNow == _click.Get()) {
        ++_data.clickCount;
        if (auto* h = FindHandler<IPointerClickHandler>(clickNow)) h->OnPointerClick(_data);
    }
    if (_data.dragging)
        if (auto* h = FindHandler<IEndDragHandler>(_drag.Get())) h->OnEndDrag(_data);
    _data.dragging = false;
    _data.eligibleForClick = false;
    _data.pointerPress = nullptr;
    _data.pointerDrag = nullptr;
    // Cleared only after the last handler has run, because the calls above still look up their
    // targets through these.
    _press = nullptr;
    _click = nullptr;
    _drag = nullptr;
}

void EventSystem::Process(bool pressed, bool released, bool held, Vector2 position, Vector2 delta) {
    _data.position = position;
    _data.delta = delta;
    // Must precede Press and Release, which take their target from the hover result.
    Hover(RaycastTop(position));
    // A release we never saw (focus lost) ends the old press before a new one starts.
    if (_pressed && (pressed || (!held && !released))) Release();
    if (pressed) Press(position);
    if (delta != Vector2(0.0f)) {
        if (auto* h = FindHandler<IPointerMoveHandler>(_data.pointerEnter)) h->OnPointerMove(_data);
        if (_pressed && _drag) {
            // Measured from where the press began, not from the last frame: with a threshold of
            // 10, two moves of 6 pixels in one direction start the drag on the second. That same
            // frame also delivers the first OnDrag.
            if (!_data.dragging && glm::length(position - _data.pressPosition) >= _dragThreshold) {
                _data.dragging = true;
                if (auto* h = FindHandler<IBeginDragHandler>(_drag.Get())) h->OnBeginDrag(_data);
            }
            if (_data.dragging)
                if (auto* h = FindHandler<IDragHandler>(_drag.Get())) h->OnDrag(_data);
        }
    }
    // Runs after the move, so a drag gets its final OnDrag before OnEndDrag.
    if (released && _pressed) Release();
}

void EventSystem::Update() {
    if (Current() != this) return;
    // Hit tests need this frame's rectangles, so the layout is applied before the pointer is
    // processed.
    for (Canvas* c : Canvas::RootCanvases()) c->UpdateLayout();
    Process(InputSystem::GetPointerDown(), InputSystem::GetPointerUp(), InputSystem::GetPointer(), InputSystem::PointerPosition(),
            InputSystem::PointerDelta());
}

}  // namespace tether
