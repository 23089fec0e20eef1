/*
 * Checks how canvas groups on a parent and on a child combine for the child. The fixture puts a
 * button with its own group inside an element with another, and counts the clicks. Taps travel
 * from the input system through frames to the button, so a test sees the gates as a player would.
 * Alpha is computed directly, without drawing.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestSupport.h"

namespace tether {
namespace {

class CanvasGroupTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        InputSystem::Reset();
        // Bound to this test's engine after the base set-up has made it; TearDown resets the input
        // system before the base class cleans up.
        InputSystem::Attach(*engine);
        outer = &Element("Outer", Root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        outerGroup = &outer->GetGameObject().AddComponent<CanvasGroup>();
        // Centred in a parent that fills the root, so on a 720 by 1280 screen the tap at (360,
        // 640) hits its middle.
        RectTransform& b = Element("Button", outer->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
        b.GetGameObject().AddComponent<Image>();
        button = &b.GetGameObject().AddComponent<Button>();
        innerGroup = &b.GetGameObject().AddComponent<CanvasGroup>();
        button->OnClick().Subscribe([this] { ++clicks; });
    }
    void TearDown() override {
        InputSystem::Reset();
        UITest::TearDown();
    }
    void Tap() {
        InputSystem::FeedTouch(0, TouchPhase::Began, Vector2(360, 640));
        // Press and release each get a frame of their own.
        Frames(1);
        InputSystem::FeedTouch(0, TouchPhase::Ended, Vector2(360, 640));
        Frames(1);
    }
    RectTransform* outer = nullptr;
    CanvasGroup* outerGroup = nullptr;
    CanvasGroup* innerGroup = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(CanvasGroupTest, AlphasOfNestedGroupsMultiply) {
    const GameObject& b = button->GetGameObject();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.25f);
    // The child's own 0.5 still counts; only the parent's factor drops out.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.5f);
    innerGroup->SetIgnoreParentGroups(false);
    outerGroup->SetEnabled(false);  // a disabled group has no say
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.5f);
}

TEST_F(CanvasGroupTest, InteractableGatesButtonsAndRaycastsGateThePointer) {
    Tap();
    EXPECT_EQ(clicks, 1);
    outerGroup->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    Tap();
    EXPECT_EQ(clicks, 1);
    button->Press();  // clicking from code obeys the same rule
    EXPECT_EQ(clicks, 1);
    outerGroup->SetInteractable(true);
    Tap();
    EXPECT_EQ(clicks, 2);
    // A group that does not block raycasts hides its subtree from the pointer.
    innerGroup->SetBlocksRaycasts(false);
    // The outer element has no image, so nothing behind the button takes the hit instead.
    EXPECT_EQ(EventSystem::Current()->RaycastTop(Vector2(360, 640)), nullptr);
    Tap();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tether
