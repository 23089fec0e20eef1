#pragma once
// A canvas on a 720 x 1280 screen and helpers to hang elements under it.
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace tether::test {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(720, 1280);
        GameObject& g = GameObject::Create("Canvas");
        canvas = &g.AddComponent<Canvas>();
        g.AddComponent<RectTransform>();
    }
    // A child element with its anchors, pivot, size and position.
    RectTransform& Element(const char* name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 size, Vector2 position = Vector2(0.0f)) {
        GameObject& g = GameObject::Create(name);
        g.GetTransform().SetParent(&parent);
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }
    Transform& Root() { return canvas->GetTransform(); }
    Canvas* canvas = nullptr;
};

}  // namespace tether::test
