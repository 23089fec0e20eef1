#include "game/services/GameScreens.h"

#include "components/Menu.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

Menu* GameScreens::OpenScreen() const {
    for (const Ref<Menu>* screen : {&_startScreen, &_hud, &_winScreen, &_failScreen})
        if (Menu* menu = screen->Get(); menu && menu->IsOpen()) return menu;
    return nullptr;
}

void GameScreens::Retry() {
    if (WorldGraphManager::CurrentManager() && !WorldGraphManager::IsLoading()) WorldGraphManager::TryReloadLevel();
}

void GameScreens::OnEnable() {
    WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
    // The fade screen covers the load; no screen of the level before stays up under it.
    _subscriptions.push_back(level.BeforeLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*) { Show({}); }));
    _subscriptions.push_back(
        level.AfterLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*, Scene*) { OnLevelArrived(); }));
    _subscriptions.push_back(WorldGraphManager::AfterLevelCompletion.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { Show(_winScreen); }));
    if (_levelStart.GetReference()) _subscriptions.push_back(_levelStart.Invoked().SubscribeScoped([this] { Show(_hud); }));
    if (_levelFail.GetReference()) _subscriptions.push_back(_levelFail.Invoked().SubscribeScoped([this] { Show(_failScreen); }));
}

void GameScreens::OnDisable() { _subscriptions.clear(); }

void GameScreens::Update() {
    if (InputSystem::GetKeyDown(KeyCode::R)) Retry();
}

void GameScreens::OnLevelArrived() {
    // The manager counts completions; a player counts levels from 1.
    if (WorldGraphManager* manager = WorldGraphManager::CurrentManager(); manager && _levelNumber.GetReference())
        _levelNumber.SetValue(manager->Data().CurrentLevelNumber.Value() + 1);
    Show(_startScreen);
}

// Opening a main menu closes the others of its group; with none to open, all close.
void GameScreens::Show(const Ref<Menu>& screen) {
    for (const Ref<Menu>* other : {&_startScreen, &_hud, &_winScreen, &_failScreen})
        if (Menu* menu = other->Get(); menu && other->Get() != screen.Get()) menu->Close();
    if (Menu* menu = screen.Get()) menu->Open();
}

TETHER_REGISTER(GameScreens) {
    type.Field("startScreen", &GameScreens::_startScreen)
        .Field("hud", &GameScreens::_hud)
        .Field("winScreen", &GameScreens::_winScreen)
        .Field("failScreen", &GameScreens::_failScreen)
        .Field("levelNumber", &GameScreens::_levelNumber)
        .Field("levelStart", &GameScreens::_levelStart)
        .Field("levelFail", &GameScreens::_levelFail);
}

}  // namespace tether
