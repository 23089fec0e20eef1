/*
 * Ties an element tree to the overlay drawing. Enabling fills the tree once and subscribes
 * DrawOverlay, which places an ImGui window by screen fractions and draws the root inside it.
 * Disabling drops only the subscription, so the tree and its state last until the next enable.
 */
#include "engine/ui/UIDocument.h"

#include <imgui.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Display.h"
#include "engine/ui/UITreeAsset.h"

namespace tether {

TETHER_REGISTER(UIDocument) {
    type.Field("styleSheet", &UIDocument::_styleSheet);
    type.Field("visualTree", &UIDocument::_visualTree);
    type.Field("panelRect", &UIDocument::_panelRect);
    type.Field("fontSize", &UIDocument::_fontSize);
}

UIDocument::UIDocument() : _container(std::make_unique<UIElement>("document")) {
    _root = &_container->Add(std::make_unique<UIElement>("root"));
}

UIDocument::~UIDocument() = default;

void UIDocument::OnEnable() {
    // Guards against a second enable adding the sheets and the authored elements again.
    if (!_built) {
        _built = true;
        _container->AddStyleSheet(StyleSheet::Default());
        if (StyleSheet* own = _styleSheet.Get()) _container->AddStyleSheet(*own);
        if (const UITreeAsset* tree = _visualTree.Get()) tree->Build(*_root);
    }
    _overlay = Display::OverlayDrawing().SubscribeScoped(this, &UIDocument::DrawOverlay);
}

void UIDocument::OnDisable() { _overlay.Reset(); }

void UIDocument::DrawOverlay() {
    if (!_root->IsDisplayed()) return;
    const float w = float(Screen::Width()), h = float(Screen::Height());
    // ImGui measures y from the top, so the bottom-based rectangle is flipped: y 0.35 and height
    // 0.65 give a top edge of 0.
    ImGui::SetNextWindowPos(ImVec2(_panelRect.x * w, (1.0f - _panelRect.y - _panelRect.w) * h));
    ImGui::SetNextWindowSize(ImVec2(_panelRect.z * w, _panelRect.w * h));
    const std::string id = "##document" + std::to_string(GetId().index);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(id.c_str(), nullptr, flags)) {
        const float baked = Display::UIFontSize();
        ImGui::SetWindowFontScale(baked > 0.0f ? _fontSize / baked : 1.0f);
        _root->Draw();
    }
    // ImGui needs End even when Begin returns false.
    ImGui::End();
}

}  // namespace tether
