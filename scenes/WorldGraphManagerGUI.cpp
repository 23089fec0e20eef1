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

std::string Name(const Object* object) { return object ? object->GetName() : std::string(); }
std::string HandleText(const SceneHandle* handle) { return handle ? handle->ToString() : std::string("null"); }
std::string SceneText(const Scene* scene) { return scene ? scene->GetName() : std::string("null"); }

void Write(const WorldGraphManager& manager, const std::string& text) {
    Log::Info("<b><color=yellow>" + manager.ToString() + "</color></b>: " + text);
}

// Fills {0} and {1}.
std::string Format(std::string pattern, const std::string& a, const std::string& b = {}) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, a);
    if (auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, b);
    return pattern;
}

template <typename List, typename Fn>
std::function<void()> Listen(List& list, Fn fn) {
    const SubscriptionId id = list.Subscribe(std::move(fn));
    return [&list, id] { list.Unsubscribe(id); };
}

}  // namespace

void WorldGraphManagerGUI::OnEnable() {
    using M = WorldGraphManager;
    auto before = [](const char* pattern) {
        return [pattern](M& m, SceneHandle* h) { Write(m, Format(pattern, HandleText(h))); };
    };
    auto after = [](const char* pattern) {
        return [pattern](M& m, SceneHandle* h, Scene* s) { Write(m, Format(pattern, HandleText(h), SceneText(s))); };
    };
    _unsubscribe.push_back(Listen(M::Level().BeforeLoad, before("Before level loaded. Handle {0}")));
    _unsubscribe.push_back(Listen(M::Level().AfterLoad, after("After level loaded. Handle {0}, scene {1}")));
    _unsubscribe.push_back(Listen(M::Environment().BeforeLoad, before("Before environment loaded. Handle {0}")));
    _unsubscribe.push_back(Listen(M::Environment().AfterLoad, after("After environment loaded. Handle {0}, scene {1}")));
    _unsubscribe.push_back(Listen(M::BeforeLevelCompletion, after("Before level completed. Handle {0}, scene {1}")));
    _unsubscribe.push_back(Listen(M::AfterLevelCompletion, after("After level completed. Handle {0}, scene {1}")));
    _unsubscribe.push_back(Listen(M::BeforeLevelReload, after("Before level reload. Handle {0}, scene {1}")));
    _overlay = Display::OverlayDrawing().Subscribe([this] { Draw(); });
}

void WorldGraphManagerGUI::OnDisable() {
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
    Display::OverlayDrawing().Unsubscribe(_overlay);
}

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
    constexpr float kLeft = 50.0f, kTop = 50.0f, kWidth = 800.0f, kHeight = 100.0f, kStep = 110.0f;
    constexpr float kFontSize = 36.0f;
    const std::vector<std::string> labels = Labels();
    const float rows = static_cast<float>(Operations().size() + labels.size());

    ImGui::SetNextWindowPos(ImVec2(kLeft, kTop));
    ImGui::SetNextWindowSize(ImVec2(kWidth + 16.0f, rows * kStep + 16.0f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("WorldGraphManagerGUI", nullptr, kFlags)) {
        if (ImFont* font = Display::UIFont()) {
            ImGui::PushFont(font);
            ImGui::SetWindowFontScale(kFontSize / Display::UIFontSize());
        }
        float y = 0.0f;
        auto cell = [&] {
            ImGui::SetCursorPos(ImVec2(8.0f, 8.0f + y));
            y += kStep;
        };
        auto button = [&](const char* text, void (*operation)()) {
            cell();
            if (!ImGui::Button(text, ImVec2(kWidth, kHeight))) return;
            try {
                operation();
            } catch (const std::exception& e) {
                // No manager is current between loads; the overlay reports it and carries on.
                Log::Error(e.what());
            }
        };
        for (const Operation& operation : Operations()) button(operation.label, operation.run);
        for (const std::string& label : labels) {
            cell();
            ImGui::TextUnformatted(label.c_str());
        }
        if (Display::UIFont()) ImGui::PopFont();
    }
    ImGui::End();
}

TETHER_REGISTER(WorldGraphManagerGUI) {}

}  // namespace tether
