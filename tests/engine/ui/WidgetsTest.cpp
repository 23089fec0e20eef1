/*
 * Tests the grid layout, slider, safe area and filled image by setting properties and reading back
 * the resulting rectangles or values. Most checks follow the setters directly. Only the slider's
 * pointer part needs the input system attached and frames run, because touches are fed in first
 * and handled when a frame ticks.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UITestSupport.h"

namespace tether {
namespace {

class WidgetsTest : public test::UITest {
protected:
    // Input and the safe area are set through static calls, so they are put back here to keep one
    // test's values from reaching the next.
    void TearDown() override {
        InputSystem::Reset();
        Screen::SetSafeArea(Rect{});
        UITest::TearDown();
    }
};

TEST_F(WidgetsTest, GridLayoutFillsRowsFromTheTopLeft) {
    RectTransform& grid = Element("Grid", Root(), {0, 0}, {0, 0}, {0, 0}, {230, 300});
    auto& layout = grid.GetGameObject().AddComponent<GridLayoutGroup>();
    layout.SetCellSize(Vector2(100, 100));
    // Padding leaves 220 of the 230 units, which fits two cells and the gap between them (210) but
    // not a third. Four active children then make two rows.
    layout.SetSpacing(Vector2(10, 10));
    layout.SetPadding(Vector4(5, 5, 5, 5));
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Element("Cell", grid.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}));
    cells[3]->GetGameObject().SetActive(false);  // inactive children take no cell
    EXPECT_EQ(layout.ColumnsAndRows(), Vector2Int(2, 2));
    layout.ApplyLayout();
    auto at = [&](int i) { return cells[std::size_t(i)]->GetCanvasRect(); };
    // The first row hangs from the top: 300 - 5 - 100 = 195. The next is one cell and one gap
    // lower, at 85.
    EXPECT_EQ(at(0), (Rect{5, 195, 100, 100}));
    EXPECT_EQ(at(1), (Rect{115, 195, 100, 100}));
    EXPECT_EQ(at(2), (Rect{5, 85, 100, 100}));
    // Child 4 takes the fourth slot, which the inactive child 3 left free.
    EXPECT_EQ(at(4), (Rect{115, 85, 100, 100}));
    layout.SetConstraint(GridConstraint::FixedColumnCount, 3);
    EXPECT_EQ(layout.ColumnsAndRows().x, 3);
}

TEST_F(WidgetsTest, SliderClampsRoundsAndFollowsThePointer) {
    RectTransform& track = Element("Slider", Root(), {0, 0}, {0, 0}, {0, 0}, {200, 20}, {100, 100});
    track.GetGameObject().AddComponent<Image>();
    auto& slider = track.GetGameObject().AddComponent<Slider>();
    RectTransform& fill = Element("Fill", track.GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    slider.SetFillRect(&fill);
    slider.SetMinValue(10);
    slider.SetMaxValue(20);
    std::vector<float> changes;
    // Subscribed after the range is set, so the list records only what the value calls below
    // report.
    slider.OnValueChanged().Subscribe([&](float v) { changes.push_back(v); });
    slider.SetValue(15);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.5f);
    EXPECT_NEAR(fill.GetCanvasRect().width, 100, 1e-3f);
    // Clamped to the maximum, and the listener gets the clamped 20, not 99.
    slider.SetValue(99);
    EXPECT_FLOAT_EQ(slider.Value(), 20);
    slider.SetValue(20);  // unchanged: no notification
    slider.SetWholeNumbers(true);
    // Rounds to 12 like a normal set, yet adds nothing to the recorded changes.
    slider.SetValueWithoutNotify(12.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 12);
    EXPECT_EQ(changes, (std::vector<float>{15, 20}));

    InputSystem::Attach(*engine);
    InputSystem::FeedTouch(0, TouchPhase::Began, Vector2(150, 110));  // a quarter along
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 13);  // 12.5, whole numbers round half away from zero
    InputSystem::FeedTouch(0, TouchPhase::Moved, Vector2(280, 110));
    Frames(1);
    // (280 - 100) / 200 = 0.9 of the way from 10 to 20.
    EXPECT_FLOAT_EQ(slider.Value(), 19);
    InputSystem::FeedTouch(0, TouchPhase::Ended, Vector2(280, 110));
    Frames(1);
}

TEST_F(WidgetsTest, SafeAreaKeepsItsElementInsideTheSafeRectangle) {
    Screen::SetSafeArea(Rect{0, 60, 720, 1160});
    RectTransform& safe = Element("Safe", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    safe.GetGameObject().AddComponent<SafeArea>();
    // The element's own 10 x 10 size and centre anchors are overridden as soon as the component is
    // added, with no frame run. The area leaves 60 units free at both the top and the bottom.
    EXPECT_EQ(safe.GetCanvasRect(), (Rect{0, 60, 720, 1160}));
}

TEST_F(WidgetsTest, FilledImageClampsItsAmount) {
    RectTransform& bar = Element("Bar", Root(), {0, 0}, {0, 0}, {0, 0}, {100, 10});
    auto& image = bar.GetGameObject().AddComponent<Image>();
    image.SetType(ImageType::Filled);
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
    image.SetFillAmount(-1.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.0f);
}

}  // namespace
}  // namespace tether
