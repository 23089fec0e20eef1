#pragma once
// Forwards the level workflow's loads and completions to the scene-manager data model's
// events while enabled, so the user interface can listen to the model alone.
#include <memory>

#include "engine/core/Component.h"

namespace tether {

class DataModel;
class SceneManagerModelInterface;

class LevelEventsDispatcher final : public Component {
    TETHER_TYPE(LevelEventsDispatcher, Component)

public:
    LevelEventsDispatcher();
    ~LevelEventsDispatcher() override;

    // The model's typed interface; null without an authored model.
    SceneManagerModelInterface* Interface() const { return _interface.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The scene-manager data model, seen through its interface.
    Ref<DataModel> _sceneManagerModel;

    std::unique_ptr<SceneManagerModelInterface> _interface;
};

}  // namespace tether
