#pragma once
// The flow of the game's screens over the level workflow: the start screen when a level has
// arrived, the heads-up display and the tutorial once the player taps to start, the win screen
// when the level is completed and the fail screen when it fails. R retries the level.
//
// The level model's number is the loading level's place in the play order of the world graph
// (from 1), set when its load begins: a replay, a level chosen at start and a resumed save all
// show the level being played.
//
// The screens are main menus of one group, so opening one closes the others; the level's
// start and fail reach it through the level data model's events, as they reach the sections
// manager.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Event.h"
#include "mvvm/Property.h"

namespace tether {

class Menu;
class SceneHandle;
class WorldGraphManager;

class GameScreens final : public Component {
    TETHER_TYPE(GameScreens, Component)

public:
    // The screen open now, or null between screens (while a level loads).
    Menu* OpenScreen() const;
    // Reloads the level being played; nothing while no level is loaded or a load is running.
    static void Retry();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(const Ref<Menu>& screen);
    void OnLevelArrived();
    void OnLevelStarted();
    void SetLevelNumber(WorldGraphManager& manager, const SceneHandle& level);

    Ref<Menu> _startScreen;
    Ref<Menu> _hud;
    Ref<Menu> _winScreen;
    Ref<Menu> _failScreen;
    Ref<Menu> _tutorial;  // an overlay menu with the StartTutorial; may be unset
    // The level model: the number of the level played (from 1), and the start and fail events.
    Property<int> _levelNumber;
    Event<> _levelStart;
    Event<> _levelFail;

    std::vector<ScopedSubscription> _subscriptions;
};

}  // namespace tether
