/*
 * Puts a cover over the screen before a level load and takes it off afterwards, by playing one of
 * two tweens straight to its end. The load callbacks and OnEnable go through Show and Hide, which
 * share one tween handle.
 */
#include "game/services/FadeScreen.h"

#include "engine/reflect/Serializer.h"
#include "scenes/WorldGraphManager.h"
#include "tweening/TweeningExt.h"

namespace tether {

void FadeScreen::OnEnable() {
    WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
    _beforeLoad = level.BeforeLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*) { Show(); });
    _afterLoad = level.AfterLoad.SubscribeScoped([this](WorldGraphManager&, SceneHandle*, Scene*) { Hide(); });
    // Through the shown look to the hidden one, so every target starts from where a hide leaves it.
    Show();
    // With no fade-in set, Show leaves the handle untouched, so there may be no live tween to
    // complete here.
    _handle.CompleteIfAlive();
    Hide();
}

void FadeScreen::OnDisable() {
    _beforeLoad.Reset();
    _afterLoad.Reset();
}

void FadeScreen::Show() { PlayToEnd(_fadeIn.Get()); }

void FadeScreen::Hide() { PlayToEnd(_fadeOut.Get()); }

void FadeScreen::PlayToEnd(TweenRunnerBase* runner) {
    if (!runner) return;
    TweeningExtentions::ConstructTweenAndComplete(*runner, _handle);
}

TETHER_REGISTER(FadeScreen) {
    type.Field("fadeIn", &FadeScreen::_fadeIn).Field("fadeOut", &FadeScreen::_fadeOut);
}

}  // namespace tether
