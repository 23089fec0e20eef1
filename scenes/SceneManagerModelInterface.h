#pragma once
// The typed interface of the scene-manager data model: saved progress and the level events the
// user interface listens to.
#include "engine/core/CallbackList.h"
#include "mvvm/DataModelInterface.h"
#include "mvvm/Event.h"
#include "mvvm/Property.h"

namespace tether {

class SceneManagerModelInterface final : public DataModelInterface {
public:
    explicit SceneManagerModelInterface(DataModel* model) { Init(model); }
    SceneManagerModelInterface(const SceneManagerModelInterface&) = delete;
    SceneManagerModelInterface& operator=(const SceneManagerModelInterface&) = delete;

    Property<std::string> NextSceneGUID;
    Property<int> CompletedLevelsCount;
    Property<int> CurrentLevelNumber;
    Event<> BeforeLevelLoaded;
    Event<> AfterLevelLoaded;
    Event<> BeforeLevelCompletion;
    Event<> AfterLevelCompletion;

    std::string GetSourceGUID() const override { return "9029d2dc359ffcb4d89baf599560acdf"; }
    void CacheMembers() override;

    // Forwards the level-progression callbacks to the four events; idempotent.
    void BindEvents();
    void UnbindEvents();

private:
    bool _bound = false;
    ScopedSubscription _beforeLoad;
    ScopedSubscription _afterLoad;
    ScopedSubscription _beforeCompletion;
    ScopedSubscription _afterCompletion;
};

}  // namespace tether
