#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestSupport.h"

namespace tether {

// Writes every pointer event it receives as "<name>:<event>" into a shared log.
class PointerRecorder final : public Component, public IPointerDownHandler, public IPointerUpHandler,
                              public IPointerClickHandler, public IPointerMoveHandler, public IBeginDragHandler,
                              public IDragHandler, public IEndDragHandler {
    TETHER_TYPE(PointerRecorder, Component)

public:
    std::vector<std::string>* log = nullptr;
    Vector2 lastDelta{0.0f};
    void Note(const char* what) { log->push_back(GetGameObject().GetName() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerMove(PointerEventData&) override { Note("move"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        lastDelta = e.delta;
        Note("drag");
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};
TETHER_REGISTER(PointerRecorder) {}

namespace {

class EventSystemTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        InputSystem::Reset();
        InputSystem::Attach(*engine);
        events = EventSystem::Current();
        ASSERT_NE(events, nullptr);
        // A full-screen panel with a button-sized child on top of it.
        panel = &Panel("Panel", Root(), {0, 0}, {1, 1}, {0, 0});
        top = &Panel("Top", panel->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    }
    void TearDown() override {
        InputSystem::Reset();
        UITest::TearDown();
    }
    RectTransform& Panel(const char* name, Transform& parent, Vector2 amin, Vector2 amax, Vector2 size) {
        RectTransform& rt = Element(name, parent, amin, amax, {0.5f, 0.5f}, size);
        rt.GetGameObject().AddComponent<Image>();
        rt.GetGameObject().AddComponent<PointerRecorder>().log = &log;
        return rt;
    }
    // One frame of touch input for finger 0.
    void Touch(TouchPhase phase, Vector2 p) {
        InputSystem::FeedTouch(0, phase, p);
        Frames(1);
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    EventSystem* events = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* top = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, TheTopMostElementGetsThePointer) {
    EXPECT_EQ(events->RaycastTop(Vector2(360, 640)), &top->GetGameObject());
    EXPECT_EQ(events->RaycastTop(Vector2(20, 20)), &panel->GetGameObject());
    Touch(TouchPhase::Began, Vector2(360, 640));
    Touch(TouchPhase::Ended, Vector2(360, 640));
    EXPECT_EQ(Take(), (Log{"Top:down", "Top:up", "Top:click"}));
    // Sibling order is drawing order: a later sibling covers the earlier one.
    RectTransform& cover = Panel("Cover", panel->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
    EXPECT_EQ(events->RaycastTop(Vector2(360, 640)), &cover.GetGameObject());
    cover.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(events->RaycastTop(Vector2(360, 640)), &top->GetGameObject());
    // A graphic that is not a raycast target lets the pointer through to what lies behind.
    top->GetGameObject().GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(events->RaycastTop(Vector2(360, 640)), &cover.GetGameObject());
}

TEST_F(EventSystemTest, HandlersAreFoundUpTheHierarchy) {
    // A bare image inside the top element: its events go to the nearest handler above it.
    RectTransform& icon = Element("Icon", top->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20});
    icon.GetGameObject().AddComponent<Image>();
    Touch(TouchPhase::Began, Vector2(360, 640));
    Touch(TouchPhase::Ended, Vector2(360, 640));
    EXPECT_EQ(Take(), (Log{"Top:down", "Top:up", "Top:click"}));
}

TEST_F(EventSystemTest, DragSequenceWithPositionsAndDeltas) {
    Touch(TouchPhase::Began, Vector2(100, 100));
    Touch(TouchPhase::Moved, Vector2(104, 100));  // under the threshold: a move, no drag yet
    EXPECT_EQ(Take(), (Log{"Panel:down", "Panel:move"}));
    Touch(TouchPhase::Moved, Vector2(130, 110));
    EXPECT_EQ(Take(), (Log{"Panel:move", "Panel:begin", "Panel:drag"}));
    auto* rec = panel->GetGameObject().GetComponent<PointerRecorder>();
    EXPECT_EQ(rec->lastDelta, Vector2(26, 10));
    // Dragging across another element keeps the drag on the panel that started it.
    Touch(TouchPhase::Moved, Vector2(360, 640));
    EXPECT_EQ(Take(), (Log{"Top:move", "Panel:drag"}));
    // Released over another element: up goes to the pressed one, no click, the drag ends.
    Touch(TouchPhase::Ended, Vector2(360, 640));
    EXPECT_EQ(Take(), (Log{"Panel:up", "Panel:end"}));
}

TEST_F(EventSystemTest, MovingWithoutPressingMovesButNeverDrags) {
    InputSystem::FeedMouseMove(Vector2(50, 50));
    Frames(1);
    InputSystem::FeedMouseMove(Vector2(80, 90));
    Frames(1);
    EXPECT_EQ(Take(), (Log{"Panel:move", "Panel:move"}));
}

TEST_F(EventSystemTest, ATapInsideOneFrameIsDownUpAndClick) {
    InputSystem::FeedMouseButton(0, true, Vector2(360, 640));
    InputSystem::FeedMouseButton(0, false, Vector2(360, 640));
    Frames(1);
    EXPECT_EQ(Take(), (Log{"Top:down", "Top:move", "Top:up", "Top:click"}));
}

}  // namespace
}  // namespace tether
