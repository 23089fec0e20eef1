/*
 * Owns the typed interface over the scene-manager model and switches its event bindings with the
 * component. Awake builds the interface once; enabling and disabling only bind and unbind it, and
 * do nothing when no model was set.
 */
#include "game/services/LevelEventsDispatcher.h"

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "mvvm/DataModel.h"
#include "scenes/SceneManagerModelInterface.h"

namespace tether {

// Defined here because the header only forward-declares the interface, and the unique_ptr needs
// its full type to delete it.
LevelEventsDispatcher::LevelEventsDispatcher() = default;
LevelEventsDispatcher::~LevelEventsDispatcher() = default;

void LevelEventsDispatcher::Awake() {
    if (DataModel* model = _sceneManagerModel.Get()) _interface = std::make_unique<SceneManagerModelInterface>(model);
    else Log::Error("LevelEventsDispatcher: no scene manager model", this);
}

void LevelEventsDispatcher::OnEnable() {
    if (_interface) _interface->BindEvents();
}

void LevelEventsDispatcher::OnDisable() {
    if (_interface) _interface->UnbindEvents();
}

TETHER_REGISTER(LevelEventsDispatcher) { type.Field("sceneManagerModel", &LevelEventsDispatcher::_sceneManagerModel); }

}  // namespace tether
