#include "scenes/WorldGraphEventInvokeButton.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

void WorldGraphEventInvokeButton::Awake() {
    if (Button* button = GetGameObject().GetComponent<Button>()) {
        _button = button;
        _click = button->OnClick().SubscribeScoped([this] { Call(); });
    }
    _canvasGroup = GetGameObject().GetComponent<CanvasGroup>();
}

void WorldGraphEventInvokeButton::OnEnable() {
    // The environment loads first: listening to its slot too disables the button from the start
    // of a load's scenes rather than from the level's.
    for (WorldGraphManager::SceneWorkflow* workflow : {&WorldGraphManager::Environment(), &WorldGraphManager::Level()}) {
        _workflowSubscriptions.push_back(
            workflow->BeforeLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*) { RefreshState(); }));
        _workflowSubscriptions.push_back(
            workflow->AfterLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*, Scene*) { RefreshState(); }));
    }
    // A button that appears in the middle of a run shows the state it finds.
    RefreshState();
}

void WorldGraphEventInvokeButton::OnDisable() { _workflowSubscriptions.clear(); }

void WorldGraphEventInvokeButton::RefreshState() {
    bool usable = false;
    if (WorldGraphManager* manager = WorldGraphManager::CurrentManager()) {
        // Until the level has arrived, from the unload through the environment's load:
        // completing in between would store progress for no level.
        const bool loading = WorldGraphManager::IsLevelPending() || !WorldGraphManager::Level().Loaded();
        SceneHandle* other = nullptr;
        switch (_type) {
            case Type::LoadNext: usable = !loading && manager->TryGetNextLevel(other); break;
            case Type::LoadPrevious: usable = !loading && manager->TryGetPreviousLevel(other); break;
            case Type::Reload:
            case Type::Complete: usable = !loading; break;
            default: throw std::out_of_range("WorldGraphEventInvokeButton: unknown button type");
        }
    }
    Show(usable);
}

void WorldGraphEventInvokeButton::Update() {
    // A load sends no callback while it unloads the old scenes: go off as soon as one starts.
    if (_usable && WorldGraphManager::IsLevelPending()) Show(false);
}

void WorldGraphEventInvokeButton::Show(bool usable) {
    _usable = usable;
    if (CanvasGroup* group = _canvasGroup.Get()) {
        group->SetInteractable(usable);
        group->SetAlpha(usable ? 1.0f : _disabledAlpha);
    }
}

void WorldGraphEventInvokeButton::Call() {
    switch (_type) {
        case Type::Reload: WorldGraphManager::TryReloadLevel(); return;
        case Type::LoadNext: WorldGraphManager::TryLoadNextLevel(); return;
        case Type::Complete: WorldGraphManager::TryCompleteLevel(); return;
        case Type::LoadPrevious: WorldGraphManager::TryLoadPreviousLevel(); return;
    }
    throw std::out_of_range("WorldGraphEventInvokeButton: unknown button type");
}

TETHER_ENUM_NAMES(WorldGraphEventInvokeButton::Type, {WorldGraphEventInvokeButton::Type::Reload, "Reload"},
                  {WorldGraphEventInvokeButton::Type::LoadNext, "LoadNext"},
                  {WorldGraphEventInvokeButton::Type::Complete, "Complete"},
                  {WorldGraphEventInvokeButton::Type::LoadPrevious, "LoadPrevious"})

TETHER_REGISTER(WorldGraphEventInvokeButton) {
    // Not "type": that key names the component kind in scene and template files.
    type.Field("buttonType", &WorldGraphEventInvokeButton::_type);
    type.Field("disabledAlpha", &WorldGraphEventInvokeButton::_disabledAlpha);
}

}  // namespace tether
