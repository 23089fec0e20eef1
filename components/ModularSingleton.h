#pragma once
// A singleton whose slot is a data-model property: the first component to claim the slot
// keeps it, later ones with the same slot destroy their objects as they wake. Other code (in
// any scene) reaches the instance through the same property.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Property.h"

namespace tether {

class ModularSingleton : public Component {
    TETHER_TYPE(ModularSingleton, Component)

public:
    void Awake() override;
    void OnDestroy() override;

    Property<Ref<Component>>& identifier() { return _identifier; }
    void SetPersistent(bool persistent) { _persistent = persistent; }
    CallbackSink<>& onInitialize() { return _onInitialize; }

private:
    bool _persistent = false;
    Property<Ref<Component>> _identifier;
    CallbackList<> _onInitialize;
};

}  // namespace tether
