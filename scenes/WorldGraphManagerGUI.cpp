/*
 * Shows level progression while it happens, as log lines and as a small ImGui window. OnEnable
 * subscribes loggers to the class-wide callback lists and Draw to the overlay's drawing event;
 * OnDisable drops them together. Draw reads the shared slots afresh each time through Labels and
 * runs a clicked entry of Operations, so the component keeps no copy of the progression state.
 */
#include "scenes/WorldGraphManagerGUI.h"

#include <imgui.h>

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Display.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

namespace {

// A missing object gives an empty name here, so its label ends after the colon, while the two log
// helpers below write "null".
std::string Name(const Object* object) { return object ? object->GetName() : std::string(); }
std::string HandleText(const SceneHandle* handle) { return handle ? handle->ToString() : std::string("null"); }
std::string SceneText(const Scene* scene) { return scene ? scene->GetName() : std::string("null"); }

void Write(const WorldGraphManager& manager, const std::string& text) {
    Log::Info("<b><color=yellow>" + manager.ToString() + "</color></b>: " + text);
}

// Fills {0} and {1}.
std::string Format(std::string pattern, const std::string& a, const std::string& b = {}) {
    // Replaces the first occurrence of each marker; 3 is the marker's length. "Handle {0}, scene
    // {1}" with "H" and "S" becomes "Handle H, scene S". A pattern without {1}, as for the
    // callbacks before a load, passes the second step unchanged.
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, a);
    if (auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, b);
    return pattern;
}

}  // namespace

void WorldGraphManagerGUI::OnEnable() {
    using M = WorldGraphManager;
    // The loggers keep just the pattern pointer, so a pattern must outlive the subscription; the
    // string literals passed below do.
    auto before = [](const char* pattern) {
        return [pattern](M& m, SceneHandle* h) { Write(m, Format(pattern, HandleText(h))); };
    };
    auto after = [](const char* pattern) {
        return [pattern](M& m, SceneHandle* h, Scene* s) { Write(m, Format(pattern, HandleText(h), SceneText(s))); };
    };
    _subscriptions.push_back(M::Level().BeforeLoad.SubscribeScoped(before("Before level loaded. Handle {0}")));
    _subscriptions.push_back(M::Level().AfterLoad.SubscribeScoped(after("After level loaded. Handle {0}, scene {1}")));
    _subscriptions.push_back(M::Environment().BeforeLoad.SubscribeScoped(before("Before environment loaded. Handle {0}")));
    _subscriptions.push_back(
        M::Environment().AfterLoad.SubscribeScoped(after("After environment loaded. Handle {0}, scene {1}")));
    _subscriptions.push_back(M::BeforeLevelCompletion.SubscribeScoped(after("Before level completed. Handle {0}, scene {1}")));
    _subscriptions.push_back(M::AfterLevelCompletion.SubscribeScoped(after("After level completed. Handle {0}, scene {1}")));
    _subscriptions.push_back(M::BeforeLevelReload.SubscribeScoped(after("Before level reload. Handle {0}, scene {1}")));
    _subscriptions.push_back(Display::OverlayDrawing().SubscribeScoped([this] { Draw(); }));
}

// Emptying the list also lets the next OnEnable fill it again without doubling the log lines or
// the window.
void WorldGraphManagerGUI::OnDisable() { _subscriptions.clear(); }

const std::vector<WorldGraphManagerGUI::Operation>& WorldGraphManagerGUI::Operations() {
    static const std::vector<Operation> operations{
        {"Load next", &WorldGraphManager::TryLoadNextLevel},
        {"Reload", &WorldGraphManager::TryReloadLevel},
        {"Complete", &WorldGraphManager::TryCompleteLevel},
    };
    return operations;
}

std::vector<std::string> WorldGraphManagerGUI::Labels() {
    using M = WorldGraphManager;
    return {
        "Loaded level scene: " + Name(M::Level().Scene.Get()),
        "Loaded level handle: " + Name(M::Level().Handle.Get()),
        "Loaded environment scene: " + Name(M::Environment().Scene.Get()),
        "Loaded environment handle: " + Name(M::Environment().Handle.Get()),
        "Current graph manager: " + Name(M::CurrentManager()),
    };
}

void WorldGraphManagerGUI::Draw() {
    if (!_drawWindow) return;
    // A small window in the bottom-left corner that fits a phone-portrait screen, clear of the
    // heads-up display's top bar and of the debug panel, which opens at the top. No title bar:
    // it would be drawn before the font scale applies.
    constexpr float kMargin = 8.0f, kFontSize = 15.0f, kBackgroundAlpha = 0.72f;
    // The pivot (0, 1) pins the window's bottom-left corner: on a display 800 high it sits at y =
    // 792, and longer content grows upwards.
    ImGui::SetNextWindowPos(ImVec2(kMargin, ImGui::GetIO().DisplaySize.y - kMargin), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowBgAlpha(kBackgroundAlpha);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
    ImFont* font = Display::UIFont();
    if (font) ImGui::PushFont(font);
    if (ImGui::Begin("Level progression", nullptr, kFlags)) {
        // The scale belongs to the current window, so it is set after Begin. A UI font of size 30
        // gives 15 / 30 = 0.5.
        if (font) ImGui::SetWindowFontScale(kFontSize / Display::UIFontSize());
        ImGui::TextDisabled("Level progression");
        ImGui::Separator();
        // Like the level buttons, off until a running load's level has arrived.
        ImGui::BeginDisabled(WorldGraphManager::IsLevelPending());
        bool first = true;
        for (const Operation& operation : Operations()) {
            // The exchange yields true once, so each button after the first joins the same row.
            if (!std::exchange(first, false)) ImGui::SameLine();
            if (!ImGui::Button(operation.label)) continue;
            try {
                // Caught inside the loop, so that EndDisabled, End and PopFont still run; ImGui
                // needs each of these calls paired with its opening one.
                operation.run();
            } catch (const std::exception& e) {
                // No manager is current between loads; the overlay reports it and carries on.
                Log::Error(e.what());
            }
        }
        ImGui::EndDisabled();
        for (const std::string& label : Labels()) ImGui::TextUnformatted(label.c_str());
    }
    // ImGui requires End even when Begin returned false, so it stands outside the condition.
    ImGui::End();
    if (font) ImGui::PopFont();
}

TETHER_REGISTER(WorldGraphManagerGUI) { type.Field("drawWindow", &WorldGraphManagerGUI::_drawWindow); }

}  // namespace tether
