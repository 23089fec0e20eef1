/*
 * Runs a two-stage tutorial driven by two events: the menu opening starts stage one and slows time
 * to a stop, and rope connections advance it. The first connection shows stage two and restores
 * time; the second hides everything and closes the menu. SetActiveStage is the single place that
 * switches stages and the time scale, so they change together.
 */
#include "game/services/StartTutorial.h"

#include "components/Menu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"
#include "game/player/Rope.h"
#include "tweening/Tween.h"

namespace tether {

TETHER_REGISTER(StartTutorial) {
    type.Field("menu", &StartTutorial::_menu)
        .Field("stage1", &StartTutorial::_stage1)
        .Field("stage2", &StartTutorial::_stage2)
        .Field("levelNumber", &StartTutorial::_levelNumber)
        .Field("activeUponLevel", &StartTutorial::_activeUponLevel)
        .Field("timeStopTweenData", &StartTutorial::_timeStopTweenData)
        .Field("enabledBy", &StartTutorial::_enabledBy);
}

void StartTutorial::SetParts(const Parts& parts) {
    _menu = parts.menu;
    _stage1 = parts.stage1;
    _stage2 = parts.stage2;
    _levelNumber.SetReference(parts.levelNumber);
    _activeUponLevel = parts.activeUponLevel;
    _timeStopTweenData = parts.timeStopTweenData;
}

void StartTutorial::Awake() {
    if (GameObject* stage = _stage1.Get()) stage->SetActive(false);
    if (GameObject* stage = _stage2.Get()) stage->SetActive(false);
}

void StartTutorial::OnEnable() {
    // The menu's on-open list is not authored data here, so the tutorial binds itself to it.
    if (Menu* menu = _menu.Get()) _menuOpened = menu->onOpen().SubscribeScoped([this] { OnActivation(); });
    _connectionMade = Rope::ConnectionMade().SubscribeScoped(this, &StartTutorial::OnConnectionMade);
}

void StartTutorial::OnDisable() {
    _menuOpened.Reset();
    _connectionMade.Reset();
    // Cleared so that the tutorial can start again after the next enable.
    _activated = false;
    SetActiveStage(nullptr, false);
}

// The tween's callbacks capture this object, so the tween must not outlive it.
StartTutorial::~StartTutorial() { _timeStopTween.StopIfAlive(false); }

void StartTutorial::OnActivation() {
    // An unbound property does not switch the tutorial off; only a bound one holding false does.
    const bool switchedOff = _enabledBy.TypedMember() && !_enabledBy.Value();
    // With _activeUponLevel at 3, levels up to 3 show the tutorial and level 4 closes the menu at
    // once. A second opening while activated closes it too.
    if (!_activated && !switchedOff && _levelNumber.Value() <= _activeUponLevel) {
        _activated = true;
        SetActiveStage(_stage1.Get(), true);
        return;
    }
    if (Menu* menu = _menu.Get()) menu->Close();
}

void StartTutorial::SetActiveStage(GameObject* stage, bool pause) {
    if (GameObject* s = _stage1.Get()) s->SetActive(false);
    if (GameObject* s = _stage2.Get()) s->SetActive(false);
    _currentStage = stage;
    if (stage) stage->SetActive(true);
    // Ended before the time scale is set below, since a tween still running would keep pulling it
    // toward 0.
    _timeStopTween.CompleteIfAlive();
    if (!pause) {
        Time::SetTimeScale(1.0f);
        return;
    }
    // The starting scale is read when the tween starts, so the slowdown continues from the speed
    // then in force: from 0.8, progress 0.25 sets 0.6 and progress 1 sets 0.
    _timeStopTween = Tween::Create(_timeStopTweenData)
                         .AddOnStart([this] { _timeStopFrom = Time::TimeScale(); })
                         .AddOnUpdate([this](float progress) { Time::SetTimeScale(_timeStopFrom * (1.0f - progress)); });
    _timeStopTween.Push(UpdateType::Update);
}

void StartTutorial::OnConnectionMade(Rope&, const Connection&) {
    // Connections made before the tutorial starts, or after its last stage, do not count.
    if (!_activated) return;
    GameObject* current = _currentStage.Get();
    if (!current) return;
    if (current == _stage1.Get()) {
        SetActiveStage(_stage2.Get(), false);
    } else if (current == _stage2.Get()) {
        // _activated stays true here, so the tutorial does not replay until OnDisable clears it.
        SetActiveStage(nullptr, false);
        if (Menu* menu = _menu.Get()) menu->Close();
    }
}

}  // namespace tether
