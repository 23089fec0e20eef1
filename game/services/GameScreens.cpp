#include "game/services/GameScreens.h"

#include "components/Menu.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"
#include "scenes/LinearResolver.h"
#include "scenes/SceneHandle.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

namespace {

// The level's place in the play order of the manager's graph, from 1; 0 when the graph does
// not hold it.
int PlayOrderNumber(const WorldGraphManager& manager, const SceneHandle& level) {
    const WorldGraph* graph = manager.CurrentGraph();
    if (!graph) return 0;
    int number = 0;
    for (SceneHandle* handle : LinearResolver::CollectScenes(*graph, false)) {
        ++number;
        if (handle == &level) return number;
    }
    return 0;
}

}  // namespace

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
    // The fade screen covers the load; no screen of the level before stays up under it. The
    // number is set before the level arrives, so every after-load listener reads it.
    _subscriptions.push_back(level.BeforeLoad.SubscribeScoped([this](WorldGraphManager& manager, SceneHandle* handle) {
        Show({});
        if (handle) SetLevelNumber(manager, *handle);
    }));
    _subscriptions.push_back(
        level.AfterLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*, Scene*) { OnLevelArrived(); }));
    _subscriptions.push_back(WorldGraphManager::AfterLevelCompletion.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { Show(_winScreen); }));
    if (_levelStart.GetReference()) _subscriptions.push_back(_levelStart.Invoked().SubscribeScoped([this] { OnLevelStarted(); }));
    if (_levelFail.GetReference()) _subscriptions.push_back(_levelFail.Invoked().SubscribeScoped([this] { Show(_failScreen); }));
}

void GameScreens::OnDisable() { _subscriptions.clear(); }

void GameScreens::Update() {
    if (InputSystem::GetKeyDown(KeyCode::R)) Retry();
}

void GameScreens::SetLevelNumber(WorldGraphManager& manager, const SceneHandle& level) {
    if (!_levelNumber.GetReference()) return;
    // The manager's own count is of completions, which a replay or a level chosen at start
    // does not follow; outside the graph it is still the best guess.
    const int number = PlayOrderNumber(manager, level);
    _levelNumber.SetValue(number > 0 ? number : manager.Data().CompletedLevelsCount.Value() + 1);
}

void GameScreens::OnLevelArrived() { Show(_startScreen); }

// The tutorial opens over the HUD at every start and closes itself on the later levels.
void GameScreens::OnLevelStarted() {
    Show(_hud);
    if (Menu* tutorial = _tutorial.Get()) tutorial->Open();
}

// Opening a main menu closes the others of its group; with none to open, all close. The
// tutorial belongs to the HUD: closing it (its object goes inactive) also gives back normal
// time, so a level left in the tutorial's standstill does not keep it.
void GameScreens::Show(const Ref<Menu>& screen) {
    for (const Ref<Menu>* other : {&_startScreen, &_hud, &_winScreen, &_failScreen})
        if (Menu* menu = other->Get(); menu && other->Get() != screen.Get()) menu->Close();
    if (Menu* tutorial = _tutorial.Get(); tutorial && screen.Get() != _hud.Get()) tutorial->Close();
    if (Menu* menu = screen.Get()) menu->Open();
}

TETHER_REGISTER(GameScreens) {
    type.Field("startScreen", &GameScreens::_startScreen)
        .Field("hud", &GameScreens::_hud)
        .Field("winScreen", &GameScreens::_winScreen)
        .Field("failScreen", &GameScreens::_failScreen)
        .Field("tutorial", &GameScreens::_tutorial)
        .Field("levelNumber", &GameScreens::_levelNumber)
        .Field("levelStart", &GameScreens::_levelStart)
        .Field("levelFail", &GameScreens::_levelFail);
}

}  // namespace tether
