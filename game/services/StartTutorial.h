#pragma once
// The start tutorial, a menu with two stage overlays. Opened on one of the first levels, stage
// 1 slows time to a standstill until a rope makes a connection; stage 2 runs at normal speed
// until the next connection; then the menu closes. Opened on a later level, or a second time
// before the component was disabled, the menu closes at once. Disabling it at any point hides
// both stages and puts the time scale back to 1. A bool property bound as `enabledBy` (an A/B
// value) switches it off while false: opening the menu then closes it at once.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Property.h"
#include "tweening/BaseTweenData.h"
#include "tweening/TweenHandle.h"

namespace tether {

class GameObject;
class Menu;
class Rope;
struct Connection;

class StartTutorial final : public Component {
    TETHER_TYPE(StartTutorial, Component)

public:
    // A time-stop tween started through SetActiveStage while disabled (or never woken) must
    // not call a tutorial that is gone.
    ~StartTutorial() override;

    // The menu's on-open event: starts stage 1, or closes the menu.
    void OnActivation();
    // Shows `stage` alone (none: hides both), completes a running time-stop tween, then puts
    // the time scale to 1, or with `pause` starts a new time-stop tween.
    void SetActiveStage(GameObject* stage, bool pause);

    bool Activated() const { return _activated; }
    GameObject* CurrentStage() const { return _currentStage.Get(); }

    // Creation: both stages hidden.
    void Awake() override;
    // Listens to the menu's opening and to every rope's connections while enabled.
    void OnEnable() override;
    void OnDisable() override;

    // Authoring in code.
    struct Parts {
        Menu* menu = nullptr;
        GameObject* stage1 = nullptr;
        GameObject* stage2 = nullptr;
        DataModelMember* levelNumber = nullptr;
        int activeUponLevel = 3;
        BaseTweenData timeStopTweenData = BaseTweenData::Default();
    };
    void SetParts(const Parts& parts);

private:
    void OnConnectionMade(Rope& rope, const Connection& connection);

    Ref<Menu> _menu;
    Ref<GameObject> _stage1;
    Ref<GameObject> _stage2;
    Property<int> _levelNumber;
    int _activeUponLevel = 3;
    BaseTweenData _timeStopTweenData = BaseTweenData::Default();
    Property<bool> _enabledBy;  // optional

    bool _activated = false;
    Ref<GameObject> _currentStage;
    TweenHandle _timeStopTween;
    float _timeStopFrom = 1.0f;  // the time scale when the time-stop tween started
    ScopedSubscription _menuOpened, _connectionMade;
};

}  // namespace tether
