#include "saving/AutoSaver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(AutoSaver) {
    type.Field("saveAllowed", &AutoSaver::saveAllowed);
    type.Field("settings", &AutoSaver::_settings);
}

void AutoSaver::Initialize(const AutosavingSettings& settings) {
    _settings = settings;
    DontDestroyOnLoad(GetGameObject());
}

void AutoSaver::Update() {
    if (!_settings.autosaveInterval.enabled) return;
    _timePassed += Time::DeltaTime();
    if (_timePassed < _settings.autosaveInterval.value) return;
    // The timer restarts even when saving is not allowed now.
    _timePassed = 0.0f;
    RequestSave();
}

void AutoSaver::OnApplicationPause(bool paused) {
    if (paused && _settings.onApplicationPause) RequestSave();
}

void AutoSaver::OnApplicationFocus(bool focused) {
    // There are no authoring tools around a running build, so losing focus always counts.
    if (!focused && _settings.onApplicationLooseFocus) RequestSave();
}

void AutoSaver::OnApplicationQuit() {
    if (_settings.onApplicationQuit) RequestSave();
}

void AutoSaver::RequestSave() {
    if (saveAllowed) _onBeforeAutoSave.Invoke();
}

}  // namespace tether
