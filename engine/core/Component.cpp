/*
 * Turns a component's enable changes and routine requests into calls on the current engine, after
 * checking the state of the object it sits on.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tether {

Component::~Component() = default;

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->IsActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Until Awake has been reached, or under an inactive object, only the flag changes;
    // Engine::Activate reads it later, when the object becomes active.
    if (!_gameObject || !_gameObject->IsActiveInHierarchy() || !_awoken) return;
    Engine& engine = Engine::Current();
    if (enabled) engine.Activate(*this);
    else engine.Deactivate(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject || !_gameObject->IsActiveInHierarchy()) {
        Log::Error("Cannot start a routine on an inactive object", this);
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { Engine::Current().Routines().StopAll(*this); }

TETHER_REGISTER(Component) {}

}  // namespace tether
