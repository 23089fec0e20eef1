#pragma once
// The persistent component on "autosaver" that decides when everything is saved: on a repeating
// game-time interval, when the application is paused, loses focus or quits, each switchable.
// It only asks (onBeforeAutoSave); the save system subscribes its SaveAll.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "saving/AutosavingSettings.h"

namespace tether {

class AutoSaver final : public Component {
    TETHER_TYPE(AutoSaver, Component)

public:
    // Stores the settings and keeps the object across scene loads.
    void Initialize(const AutosavingSettings& settings);

    // The save request.
    CallbackSink<>& onBeforeAutoSave() { return _onBeforeAutoSave; }

    // Master switch: no automatic save is requested while it is off.
    bool saveAllowed = true;

    const AutosavingSettings& Settings() const { return _settings; }
    float TimePassed() const { return _timePassed; }

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    void RequestSave();

    AutosavingSettings _settings;
    CallbackList<> _onBeforeAutoSave;
    float _timePassed = 0.0f;
};

}  // namespace tether
