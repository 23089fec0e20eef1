/*
 * Ties the model's properties and events to their ids and, while bound, passes the level callbacks
 * of WorldGraphManager on to the model's events. The callbacks' arguments are dropped, so
 * listeners learn that a step happened but not for which scene.
 */
#include "scenes/SceneManagerModelInterface.h"

#include "scenes/WorldGraphManager.h"

namespace tether {

// The events share one type, so the compiler would not notice two swapped ids.
void SceneManagerModelInterface::CacheMembers() {
    CacheMember(NextSceneGUID, "c6d935ea-c436-42ef-a16c-a954a79bc7ea");
    CacheMember(CompletedLevelsCount, "5136bdb1-26bc-4a1c-8003-be0740dd07ca");
    CacheMember(CurrentLevelNumber, "6a6e5c2f-cab8-433d-adab-abc8fcece6c6");
    CacheMember(BeforeLevelLoaded, "49103416-1f9e-42e4-9a8e-3c89ea76c66b");
    CacheMember(AfterLevelLoaded, "7ea02259-ce21-4902-9295-61427e1b7958");
    CacheMember(BeforeLevelCompletion, "bb0aee35-af5a-4c66-9628-b55f34852215");
    CacheMember(AfterLevelCompletion, "676dad7c-b7b5-42fc-82cc-493ce0119219");
}

void SceneManagerModelInterface::BindEvents() {
    if (_bound) return;
    _bound = true;
    // The callbacks capture this object, so they must not outlive it; the scoped subscriptions are
    // members for that reason.
    _beforeLoad = WorldGraphManager::Level().BeforeLoad.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*) { BeforeLevelLoaded.Invoke(); });
    _afterLoad = WorldGraphManager::Level().AfterLoad.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { AfterLevelLoaded.Invoke(); });
    _beforeCompletion = WorldGraphManager::BeforeLevelCompletion.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { BeforeLevelCompletion.Invoke(); });
    _afterCompletion = WorldGraphManager::AfterLevelCompletion.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) { AfterLevelCompletion.Invoke(); });
}

void SceneManagerModelInterface::UnbindEvents() {
    if (!_bound) return;
    // Cleared so that a later BindEvents subscribes again.
    _bound = false;
    _beforeLoad.Reset();
    _afterLoad.Reset();
    _beforeCompletion.Reset();
    _afterCompletion.Reset();
}

}  // namespace tether
