#pragma once
// The flow of the game's screens over the level workflow: the start screen when a level has
// arrived (showing its number), the heads-up display once the player taps to start, the win
// screen when the level is completed and the fail screen when it fails. R retries the level.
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

    Ref<Menu> _startScreen;
    Ref<Menu> _hud;
    Ref<Menu> _winScreen;
    Ref<Menu> _failScreen;
    // The level model: the number shown (counting from 1), and the start and fail events.
    Property<int> _levelNumber;
    Event<> _levelStart;
    Event<> _levelFail;

    std::vector<ScopedSubscription> _subscriptions;
};

}  // namespace tether
