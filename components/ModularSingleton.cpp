/*
 * Claims a shared property slot on waking and empties it on destruction, so the slot's value
 * decides which component is the instance.
 */
#include "components/ModularSingleton.h"

#include "engine/reflect/Serializer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tether {

TETHER_REGISTER(ModularSingleton) {
    type.Field("persistent", &ModularSingleton::_persistent);
    type.Field("identifier", &ModularSingleton::_identifier);
}

void ModularSingleton::Awake() {
    if (!_identifier.HasReference()) {
        Log::Error("ModularSingleton on " + GetGameObject().GetName() + " has no identifier property", this);
        return;
    }
    // A later component returns here before it claims the slot, persists or invokes anything.
    if (Component* holder = _identifier.Value().Get(); holder && holder != this) {
        Destroy(&GetGameObject());
        return;
    }
    _identifier.SetValue(Ref<Component>(this));
    if (_persistent) DontDestroyOnLoad(GetGameObject());
    // Invoked last, so listeners already find this instance in the slot.
    _onInitialize.Invoke();
}

void ModularSingleton::OnDestroy() {
    // The check keeps a destroyed duplicate from emptying the holder's slot.
    if (_identifier.HasReference() && _identifier.Value().Get() == this) _identifier.SetValue(Ref<Component>());
}

}  // namespace tether
